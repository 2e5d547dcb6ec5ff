#include "IO/Formats/GLTF/GLTFAnimationWriter.h"

#include "Core/Json/JSONWriter.h"
#include "Geom/Matrix4.h"
#include "IO/Formats/GLTF/GLTFDocument.h"
#include "Scene/Animation/AnimChannel.h"
#include "Scene/Animation/AnimPropertyBinder.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Tree/Occurrence.h"

#include <array>
#include <cmath>
#include <limits>

namespace Ormel::IO {

namespace {

struct GLTFTRS {
    std::array<double, 3> translation{};
    std::array<double, 4> rotation{0, 0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
};

// Translation from the last column, scales from the column lengths, the
// rotation from the normalised columns.
GLTFTRS decomposeGLTF(const Geom::Matrix4& m) {
    GLTFTRS trs;
    trs.translation = {m(0, 3), m(1, 3), m(2, 3)};
    double r[3][3];
    for (int c = 0; c < 3; ++c) {
        const double length = std::sqrt(m(0, c) * m(0, c) + m(1, c) * m(1, c) + m(2, c) * m(2, c));
        trs.scale[static_cast<std::size_t>(c)] = length;
        for (int row = 0; row < 3; ++row)
            r[row][c] = length > 0 ? m(row, c) / length : (row == c ? 1.0 : 0.0);
    }
    if (m.determinant3() < 0) {
        trs.scale[0] = -trs.scale[0];
        for (auto& row : r)
            row[0] = -row[0];
    }
    const double trace = r[0][0] + r[1][1] + r[2][2];
    double x, y, z, w;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        w = 0.25 * s;
        x = (r[2][1] - r[1][2]) / s;
        y = (r[0][2] - r[2][0]) / s;
        z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2;
        w = (r[2][1] - r[1][2]) / s;
        x = 0.25 * s;
        y = (r[0][1] + r[1][0]) / s;
        z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2;
        w = (r[0][2] - r[2][0]) / s;
        x = (r[0][1] + r[1][0]) / s;
        y = 0.25 * s;
        z = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2;
        w = (r[1][0] - r[0][1]) / s;
        x = (r[0][2] + r[2][0]) / s;
        y = (r[1][2] + r[2][1]) / s;
        z = 0.25 * s;
    }
    const double norm = std::sqrt(x * x + y * y + z * z + w * w);
    trs.rotation = {x / norm, y / norm, z / norm, w / norm};
    return trs;
}

template <std::size_t N> std::string gltfNumberList(const std::array<double, N>& values, const std::string& where) {
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i) {
        requireFiniteGLTFValue(values[i], where);
        text += (i > 0 ? "," : "") + gltfNumber(values[i]);
    }
    return text + "]";
}

Scene::AnimChannelMatrix4* gltfMatrixChannel(const Scene::Animation* animation, const Scene::Occurrence* occurrence) {
    Scene::AnimPropertyBinderMatrix4* binder = animation->getTransformBinder(occurrence);
    if (binder == nullptr || binder->getMatrixChannel() == nullptr || !binder->getMatrixChannel()->hasKeyframes())
        return nullptr;
    return binder->getMatrixChannel();
}

std::int32_t addGLTFAnimationAccessor(GLTFDocument& document, const std::vector<float>& values, int width,
                                      bool withBounds) {
    GLTFAccessorRecord accessor;
    accessor.view = document.binary.addView(values.data(), values.size() * sizeof(float), 0, 0);
    accessor.count = values.size() / static_cast<std::size_t>(width);
    accessor.type = width == 1 ? "SCALAR" : width == 3 ? "VEC3" : "VEC4";
    if (withBounds) {
        accessor.min = {values.front()};
        accessor.max = {values.back()};
    }
    return document.binary.addAccessor(std::move(accessor));
}

} // namespace

std::string gltfTRSMembers(const Geom::Matrix4& matrix, const std::string& where) {
    const GLTFTRS trs = decomposeGLTF(matrix);
    return "\"translation\":" + gltfNumberList(trs.translation, where) +
           ",\"rotation\":" + gltfNumberList(trs.rotation, where) + ",\"scale\":" + gltfNumberList(trs.scale, where);
}

bool isGLTFAnimated(const Scene::Occurrence* occurrence, const std::vector<Scene::Animation*>& animations) {
    for (const Scene::Animation* animation : animations)
        if (gltfMatrixChannel(animation, occurrence) != nullptr)
            return true;
    return false;
}

void writeGLTFAnimations(GLTFDocument& document, const std::vector<Scene::Animation*>& animations,
                         const std::map<const Scene::Occurrence*, std::int32_t>& nodes,
                         const Scene::Occurrence* root, const Geom::Matrix4& rootScale) {
    for (Scene::Animation* animation : animations) {
        std::vector<std::string> samplers, channels;
        for (const auto& [occurrence, node] : nodes) {
            Scene::AnimChannelMatrix4* channel = gltfMatrixChannel(animation, occurrence);
            if (channel == nullptr)
                continue;
            const std::string where = "the animation " + animation->getName() + " of occurrence '" +
                                      occurrence->getName() + "'";
            std::vector<float> times, translations, rotations, scales;
            std::array<double, 4> previous{0, 0, 0, 1};
            for (Scene::AnimationTime time : channel->listKeyframeTimes()) {
                const float seconds = static_cast<float>(static_cast<double>(time) / 1000.0);
                if (time < 0 || (!times.empty() && !(seconds > times.back())))
                    continue;
                Geom::Matrix4 matrix = channel->matrixAt(time);
                if (occurrence == root)
                    matrix = rootScale * matrix;
                GLTFTRS trs = decomposeGLTF(matrix);
                // Consecutive rotations along the shorter way.
                double dot = 0;
                for (std::size_t i = 0; i < 4; ++i)
                    dot += previous[i] * trs.rotation[i];
                if (dot < 0)
                    for (double& q : trs.rotation)
                        q = -q;
                previous = trs.rotation;
                times.push_back(seconds);
                for (double v : trs.translation) {
                    requireFiniteGLTFValue(v, where);
                    translations.push_back(static_cast<float>(v));
                }
                for (double v : trs.rotation) {
                    requireFiniteGLTFValue(v, where);
                    rotations.push_back(static_cast<float>(v));
                }
                for (double v : trs.scale) {
                    requireFiniteGLTFValue(v, where);
                    scales.push_back(static_cast<float>(v));
                }
            }
            if (times.empty())
                continue;
            const std::int32_t input = addGLTFAnimationAccessor(document, times, 1, true);
            const std::pair<const char*, const std::vector<float>*> paths[] = {
                {"translation", &translations}, {"rotation", &rotations}, {"scale", &scales}};
            for (const auto& [path, values] : paths) {
                const int width = values == &rotations ? 4 : 3;
                const std::int32_t output = addGLTFAnimationAccessor(document, *values, width, false);
                channels.push_back("{\"sampler\":" + std::to_string(samplers.size()) + ",\"target\":{\"node\":" +
                                   std::to_string(node) + ",\"path\":\"" + path + "\"}}");
                samplers.push_back("{\"input\":" + std::to_string(input) + ",\"interpolation\":\"LINEAR\",\"output\":" +
                                   std::to_string(output) + "}");
            }
        }
        if (channels.empty())
            continue;
        std::string item = "{\"name\":" + Core::JSONWriter::quote(animation->getName()) + ",\"channels\":[";
        for (std::size_t i = 0; i < channels.size(); ++i)
            item += (i > 0 ? "," : "") + channels[i];
        item += "],\"samplers\":[";
        for (std::size_t i = 0; i < samplers.size(); ++i)
            item += (i > 0 ? "," : "") + samplers[i];
        document.animations.push_back(item + "]}");
    }
}

} // namespace Ormel::IO
