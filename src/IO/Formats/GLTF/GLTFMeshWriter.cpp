#include "IO/Formats/GLTF/GLTFMeshWriter.h"

#include "Core/Json/JSONWriter.h"
#include "Geom/Matrix4.h"
#include "Core/Logging/Log.h"
#include "IO/Formats/GLTF/GLTFDocument.h"
#include "IO/Module/ExceptionIO.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace Ormel::IO {

namespace {

constexpr std::int32_t gltfArrayBuffer = 34962;
constexpr std::int32_t gltfElementArrayBuffer = 34963;

Geom::Point3 gltfUnitOr(const Geom::Point3& v, const Geom::Point3& fallback) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length))
        return fallback;
    return {v.x / length, v.y / length, v.z / length};
}

Geom::Point3 gltfCross(const Geom::Point3& a, const Geom::Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Float vectors of `width` components with their exact bounds, in a view of
// vertex data.
std::int32_t addGLTFFloatAccessor(GLTFDocument& document, std::vector<float>&& values, int width,
                                  bool withBounds, std::int32_t target) {
    GLTFAccessorRecord accessor;
    accessor.count = values.size() / static_cast<std::size_t>(width);
    accessor.type = width == 1 ? "SCALAR" : width == 2 ? "VEC2" : width == 3 ? "VEC3" : "VEC4";
    if (withBounds) {
        accessor.min.assign(static_cast<std::size_t>(width), std::numeric_limits<float>::infinity());
        accessor.max.assign(static_cast<std::size_t>(width), -std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t c = i % static_cast<std::size_t>(width);
            accessor.min[c] = std::min(accessor.min[c], values[i]);
            accessor.max[c] = std::max(accessor.max[c], values[i]);
        }
    }
    accessor.view = document.binary.addView(std::move(values), target, target == gltfArrayBuffer ? width * 4 : 0);
    return document.binary.addAccessor(std::move(accessor));
}

// Indices as unsigned short when every one fits, else unsigned int.
std::int32_t addGLTFIndexAccessor(GLTFDocument& document, std::vector<std::uint32_t>&& indices,
                                  std::uint32_t vertexCount) {
    GLTFAccessorRecord accessor;
    accessor.count = indices.size();
    accessor.type = "SCALAR";
    if (vertexCount <= 65535) {
        std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
        accessor.view = document.binary.addView(std::move(shorts), gltfElementArrayBuffer, 0);
        accessor.componentType = 5123;
    } else {
        accessor.view = document.binary.addView(std::move(indices), gltfElementArrayBuffer, 0);
        accessor.componentType = 5125;
    }
    return document.binary.addAccessor(std::move(accessor));
}

void pushGLTFPoint(std::vector<float>& out, const Geom::Point3& p, const std::string& what) {
    requireFiniteGLTFValue(p.x, what);
    requireFiniteGLTFValue(p.y, what);
    requireFiniteGLTFValue(p.z, what);
    const float f[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    for (float v : f)
        requireFiniteGLTFValue(v, what);
    out.insert(out.end(), f, f + 3);
}

struct GLTFPrimitiveDraft {
    std::vector<std::uint32_t> indices;
    std::int32_t material = -1;
};

// JOINTS_0 and WEIGHTS_0 of a skinned mesh; empty when it is not skinned.
// A joint listed twice is written once and its indices follow; influences
// on indices past the joint list are dropped; weights sum to 1 (a vertex
// without influence hangs on the first joint).
std::string writeGLTFSkinAttributes(GLTFDocument& document, const Polygonal::StaticMesh& mesh, GLTFMeshSkin& skin,
                                    const std::string& where) {
    const std::vector<Polygonal::IJoint*>& joints = mesh.getJoints();
    const std::size_t vertexCount = mesh.getVertices().size();
    if (joints.empty() || mesh.getJointIndices().size() != vertexCount ||
        mesh.getJointWeights().size() != vertexCount)
        return {};
    std::vector<std::int32_t> remap(joints.size());
    std::map<const Polygonal::IJoint*, std::int32_t> seen;
    const std::vector<Geom::Matrix4>& binds = mesh.getInverseBindMatricesList();
    bool missingBind = false;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        const auto [it, added] = seen.emplace(joints[j], static_cast<std::int32_t>(skin.joints.size()));
        remap[j] = it->second;
        if (!added)
            continue;
        skin.joints.push_back(joints[j]);
        missingBind = missingBind || j >= binds.size();
        skin.inverseBinds.push_back(j < binds.size() ? binds[j] : Geom::Matrix4());
    }
    if (skin.joints.size() > 65536)
        throw ExceptionIO("%s has more joints than glTF can index", "", "", 0, where.c_str());
    if (missingBind)
        Core::printWarning("glTF export: missing inverse bind matrices of %s taken as identity\n", where.c_str());

    std::vector<std::uint16_t> indices;
    std::vector<float> weights;
    indices.reserve(vertexCount * 4);
    weights.reserve(vertexCount * 4);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const Geom::Vector4I& i = mesh.getJointIndices()[v];
        const Geom::Vector4F& w = mesh.getJointWeights()[v];
        const std::int32_t in[4] = {i.x, i.y, i.z, i.w};
        double wt[4] = {w.x, w.y, w.z, w.w};
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            requireFiniteGLTFValue(wt[k], "the joint weights of " + where);
            const bool valid = in[k] >= 0 && static_cast<std::size_t>(in[k]) < joints.size() && wt[k] > 0;
            if (!valid)
                wt[k] = 0;
            sum += wt[k];
        }
        for (int k = 0; k < 4; ++k) {
            const bool used = wt[k] > 0;
            indices.push_back(used ? static_cast<std::uint16_t>(remap[static_cast<std::size_t>(in[k])]) : 0);
            weights.push_back(sum > 0 ? static_cast<float>(wt[k] / sum) : (k == 0 ? 1.0f : 0.0f));
        }
    }
    GLTFAccessorRecord joint;
    joint.count = vertexCount;
    joint.type = "VEC4";
    if (skin.joints.size() <= 256) {
        std::vector<std::uint8_t> bytes(indices.begin(), indices.end());
        joint.view = document.binary.addView(std::move(bytes), gltfArrayBuffer, 4);
        joint.componentType = 5121;
    } else {
        joint.view = document.binary.addView(std::move(indices), gltfArrayBuffer, 8);
        joint.componentType = 5123;
    }
    const std::int32_t jointAccessor = document.binary.addAccessor(std::move(joint));
    return "\"JOINTS_0\":" + std::to_string(jointAccessor) + ",\"WEIGHTS_0\":" +
           std::to_string(addGLTFFloatAccessor(document, std::move(weights), 4, false, gltfArrayBuffer));
}

} // namespace

std::int32_t writeGLTFMesh(GLTFDocument& document, const Polygonal::StaticMesh& mesh,
                           const Geom::Matrix4& partTransform, Mtl::Material* occurrenceMaterial,
                           const std::string& name, const std::string& where, GLTFMeshSkin& skin) {
    const bool mirrored = partTransform.isIndirect();
    Geom::Matrix4 normalMatrix = partTransform.isInvertible() ? partTransform.inverse() : Geom::Matrix4();
    normalMatrix.transpose();

    const std::vector<Geom::Point3>& vertices = mesh.getVertices();
    const auto vertexCount = static_cast<std::uint32_t>(vertices.size());

    // Triangles (quadrangles split along their first diagonal), winding kept
    // as seen after the transform.
    auto triangleOf = [&](std::int32_t a, std::int32_t b, std::int32_t c, std::vector<std::uint32_t>& out) {
        out.push_back(static_cast<std::uint32_t>(a));
        out.push_back(static_cast<std::uint32_t>(mirrored ? c : b));
        out.push_back(static_cast<std::uint32_t>(mirrored ? b : c));
    };
    auto addTriangles = [&](std::int32_t first, std::int32_t count, std::vector<std::uint32_t>& out) {
        for (std::int32_t i = first; i < first + count; ++i) {
            const auto& t = mesh.getTriangles()[static_cast<std::size_t>(i)];
            triangleOf(t[0], t[1], t[2], out);
        }
    };
    auto addQuadrangles = [&](std::int32_t first, std::int32_t count, std::vector<std::uint32_t>& out) {
        for (std::int32_t i = first; i < first + count; ++i) {
            const auto& q = mesh.getQuadrangles()[static_cast<std::size_t>(i)];
            triangleOf(q[0], q[1], q[2], out);
            triangleOf(q[0], q[2], q[3], out);
        }
    };

    const auto triangleCount = static_cast<std::int32_t>(mesh.getTriangles().size());
    const auto quadrangleCount = static_cast<std::int32_t>(mesh.getQuadrangles().size());
    std::vector<GLTFPrimitiveDraft> drafts;
    if (occurrenceMaterial != nullptr) {
        GLTFPrimitiveDraft all;
        all.material = document.getMaterialIndex(occurrenceMaterial);
        addTriangles(0, triangleCount, all.indices);
        addQuadrangles(0, quadrangleCount, all.indices);
        drafts.push_back(std::move(all));
    } else {
        std::vector<bool> triangleCovered(static_cast<std::size_t>(triangleCount), false);
        std::vector<bool> quadrangleCovered(static_cast<std::size_t>(quadrangleCount), false);
        std::vector<const Polygonal::StaticMesh::DressedPolys*> ranges;
        for (const auto& range : mesh.getDressedPolys())
            ranges.push_back(range.get());
        std::stable_sort(ranges.begin(), ranges.end(), [](const auto* a, const auto* b) {
            return std::make_pair(a->firstTri, a->firstQuad) < std::make_pair(b->firstTri, b->firstQuad);
        });
        for (const auto* range : ranges) {
            GLTFPrimitiveDraft draft;
            const std::int32_t firstTri = std::max(range->firstTri, 0);
            const std::int32_t endTri = std::min(range->firstTri + range->triCount, triangleCount);
            const std::int32_t firstQuad = std::max(range->firstQuad, 0);
            const std::int32_t endQuad = std::min(range->firstQuad + range->quadCount, quadrangleCount);
            for (std::int32_t i = firstTri; i < endTri; ++i)
                if (!triangleCovered[static_cast<std::size_t>(i)]) {
                    triangleCovered[static_cast<std::size_t>(i)] = true;
                    addTriangles(i, 1, draft.indices);
                }
            for (std::int32_t i = firstQuad; i < endQuad; ++i)
                if (!quadrangleCovered[static_cast<std::size_t>(i)]) {
                    quadrangleCovered[static_cast<std::size_t>(i)] = true;
                    addQuadrangles(i, 1, draft.indices);
                }
            if (draft.indices.empty())
                continue;
            draft.material = document.getMaterialIndex(range->material);
            drafts.push_back(std::move(draft));
        }
        // Triangles outside every range are kept, without material.
        GLTFPrimitiveDraft rest;
        for (std::int32_t i = 0; i < triangleCount; ++i)
            if (!triangleCovered[static_cast<std::size_t>(i)])
                addTriangles(i, 1, rest.indices);
        for (std::int32_t i = 0; i < quadrangleCount; ++i)
            if (!quadrangleCovered[static_cast<std::size_t>(i)])
                addQuadrangles(i, 1, rest.indices);
        if (!rest.indices.empty())
            drafts.push_back(std::move(rest));
    }
    // Merge drafts that ended with the same material (ranges of one material).
    std::vector<GLTFPrimitiveDraft> primitives;
    for (auto& draft : drafts) {
        auto same = std::find_if(primitives.begin(), primitives.end(),
                                 [&](const GLTFPrimitiveDraft& p) { return p.material == draft.material; });
        if (same == primitives.end())
            primitives.push_back(std::move(draft));
        else
            same->indices.insert(same->indices.end(), draft.indices.begin(), draft.indices.end());
    }

    std::vector<std::string> items;
    if (!primitives.empty()) {
        const std::string what = "the mesh of " + where;
        std::vector<Geom::Point3> placed(vertices.size());
        std::vector<float> positions;
        positions.reserve(vertices.size() * 3);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            placed[i] = partTransform.transformPoint(vertices[i]);
            pushGLTFPoint(positions, placed[i], what);
        }
        std::string attributes =
            "\"POSITION\":" + std::to_string(addGLTFFloatAccessor(document, std::move(positions), 3, true, gltfArrayBuffer));

        const std::vector<Geom::Point3>& normals = mesh.getNormals();
        std::vector<Geom::Point3> placedNormals;
        if (normals.size() == vertices.size() && !normals.empty()) {
            // Zero normals take the normalised sum of their faces' normals.
            std::vector<Geom::Point3> faceSums;
            placedNormals.resize(normals.size());
            for (std::size_t i = 0; i < normals.size(); ++i) {
                requireFiniteGLTFValue(normals[i].x + normals[i].y + normals[i].z, what);
                placedNormals[i] = gltfUnitOr(normalMatrix.transformVector(normals[i]), {});
                if (placedNormals[i].x == 0 && placedNormals[i].y == 0 && placedNormals[i].z == 0 &&
                    faceSums.empty()) {
                    faceSums.assign(vertices.size(), {});
                    for (const GLTFPrimitiveDraft& p : primitives)
                        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                            const Geom::Point3& a = placed[p.indices[t]];
                            const Geom::Point3& b = placed[p.indices[t + 1]];
                            const Geom::Point3& c = placed[p.indices[t + 2]];
                            const Geom::Point3 n = gltfUnitOr(
                                gltfCross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z}), {});
                            for (std::size_t k = 0; k < 3; ++k) {
                                Geom::Point3& sum = faceSums[p.indices[t + k]];
                                sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
                            }
                        }
                }
                if (placedNormals[i].x == 0 && placedNormals[i].y == 0 && placedNormals[i].z == 0)
                    placedNormals[i] = gltfUnitOr(faceSums[i], {0, 0, 1});
            }
            std::vector<float> values;
            values.reserve(normals.size() * 3);
            for (const Geom::Point3& n : placedNormals)
                pushGLTFPoint(values, n, what);
            attributes += ",\"NORMAL\":" + std::to_string(addGLTFFloatAccessor(document, std::move(values), 3, false,
                                                                                gltfArrayBuffer));
        }

        const std::vector<Geom::Point4>& tangents = mesh.getTangents();
        if (tangents.size() == vertices.size() && !tangents.empty()) {
            std::vector<float> values;
            values.reserve(tangents.size() * 4);
            for (std::size_t i = 0; i < tangents.size(); ++i) {
                const Geom::Point4& t = tangents[i];
                requireFiniteGLTFValue(t.x + t.y + t.z + t.w, what);
                Geom::Point3 fallback{1, 0, 0};
                if (!placedNormals.empty()) {
                    const Geom::Point3& n = placedNormals[i];
                    fallback = gltfUnitOr(gltfCross(n, std::fabs(n.x) < 0.9 ? Geom::Point3{1, 0, 0}
                                                                                : Geom::Point3{0, 1, 0}),
                                          {1, 0, 0});
                }
                const Geom::Point3 xyz = gltfUnitOr(partTransform.transformVector({t.x, t.y, t.z}), fallback);
                const float sign = (t.w < 0) != mirrored ? -1.0f : 1.0f;
                pushGLTFPoint(values, xyz, what);
                values.push_back(sign);
            }
            attributes += ",\"TANGENT\":" + std::to_string(addGLTFFloatAccessor(document, std::move(values), 4, false,
                                                                                 gltfArrayBuffer));
        }

        // UV channels: v turned for glTF's top-down images. A mesh with UVs
        // but none in channel 0 repeats its lowest channel as TEXCOORD_0.
        std::map<std::int32_t, const Polygonal::StaticMesh::UVArray*> channels;
        for (std::size_t slot = 0; slot < mesh.getUVs().size(); ++slot) {
            const auto& uvs = mesh.getUVs()[slot];
            if (slot < mesh.getUVChannels().size() && uvs.size() == vertices.size() && !uvs.empty())
                channels[mesh.getUVChannels()[slot]] = &uvs;
        }
        if (!channels.empty() && channels.count(0) == 0)
            channels[0] = channels.begin()->second;
        for (const auto& [channel, uvs] : channels) {
            if (channel < 0)
                continue;
            std::vector<float> values;
            values.reserve(uvs->size() * 2);
            for (const Geom::Point2& uv : *uvs) {
                requireFiniteGLTFValue(uv.x + uv.y, what);
                values.push_back(static_cast<float>(uv.x));
                values.push_back(static_cast<float>(1.0 - uv.y));
            }
            attributes += ",\"TEXCOORD_" + std::to_string(channel) +
                          "\":" + std::to_string(addGLTFFloatAccessor(document, std::move(values), 2, false, gltfArrayBuffer));
        }

        const auto& colors = mesh.getVertexColors();
        if (colors.size() == vertices.size() && !colors.empty()) {
            std::vector<float> values;
            values.reserve(colors.size() * 4);
            for (const CoreI::ColorAlpha& c : colors)
                for (double v : {c.r, c.g, c.b, c.a}) {
                    requireFiniteGLTFValue(v, what);
                    values.push_back(static_cast<float>(std::clamp(v, 0.0, 1.0)));
                }
            attributes += ",\"COLOR_0\":" + std::to_string(addGLTFFloatAccessor(document, std::move(values), 4, false,
                                                                                 gltfArrayBuffer));
        }

        const std::string skinAttributes = writeGLTFSkinAttributes(document, mesh, skin, where);
        if (!skinAttributes.empty())
            attributes += "," + skinAttributes;

        for (GLTFPrimitiveDraft& p : primitives) {
            std::string item = "{\"attributes\":{" + attributes +
                               "},\"indices\":" + std::to_string(addGLTFIndexAccessor(document, std::move(p.indices), vertexCount));
            if (p.material >= 0)
                item += ",\"material\":" + std::to_string(p.material);
            items.push_back(item + ",\"mode\":4}");
        }
    }

    // Lines: each polyline as its segments, over the line vertices.
    std::vector<std::uint32_t> segments;
    const auto& lineVertices = mesh.getLinesVertices();
    for (const auto& line : mesh.getLines())
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            segments.push_back(static_cast<std::uint32_t>(line[i]));
            segments.push_back(static_cast<std::uint32_t>(line[i + 1]));
        }
    const std::int32_t lineMaterial = occurrenceMaterial != nullptr ? document.getMaterialIndex(occurrenceMaterial) : -1;
    if (!segments.empty() && !lineVertices.empty()) {
        std::vector<float> values;
        for (const Geom::Point3& p : lineVertices)
            pushGLTFPoint(values, partTransform.transformPoint(p), "the lines of " + where);
        std::string item = "{\"attributes\":{\"POSITION\":" +
                           std::to_string(addGLTFFloatAccessor(document, std::move(values), 3, true, gltfArrayBuffer)) +
                           "},\"indices\":" +
                           std::to_string(addGLTFIndexAccessor(document, std::move(segments),
                                                               static_cast<std::uint32_t>(lineVertices.size())));
        if (lineMaterial >= 0)
            item += ",\"material\":" + std::to_string(lineMaterial);
        items.push_back(item + ",\"mode\":1}");
    }
    if (!mesh.getPoints().empty()) {
        std::vector<float> values;
        for (const Geom::Point3& p : mesh.getPoints())
            pushGLTFPoint(values, partTransform.transformPoint(p), "the points of " + where);
        std::string item = "{\"attributes\":{\"POSITION\":" +
                           std::to_string(addGLTFFloatAccessor(document, std::move(values), 3, true, gltfArrayBuffer)) + "}";
        if (lineMaterial >= 0)
            item += ",\"material\":" + std::to_string(lineMaterial);
        items.push_back(item + ",\"mode\":0}");
    }

    if (items.empty())
        return -1;
    std::string text = "{\"name\":" + Core::JSONWriter::quote(name) + ",\"primitives\":[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i > 0 ? "," : "") + items[i];
    document.meshes.push_back(text + "]}");
    return static_cast<std::int32_t>(document.meshes.size() - 1);
}

} // namespace Ormel::IO
