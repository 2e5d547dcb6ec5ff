#include "Polygonal/Builder/PolygonBuilder.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Editing/GapFiller.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>

namespace Ormel::Polygonal {

namespace {

// The attributes that receive the inputs, found or made.
struct CornerTargets {
    NormalAttribute* normals = nullptr;
    TangentAttribute* tangents = nullptr;
    BinormalAttribute* binormals = nullptr;
    std::vector<std::pair<TextureCoordinatesAttribute*, const std::vector<UVCoords>*>> channels;
};

template <class Kind> Kind* findOrMake(Tessellation* mesh, TessellationAttribute* found) {
    if (auto* kind = dynamic_cast<Kind*>(found))
        return kind;
    return new Kind(mesh, "");
}

void checkSize(std::size_t size, std::size_t corners) {
    if (size != corners)
        throw ExceptionPolygonal("invalid argument", "", "", 0);
}

CornerTargets makeTargets(Tessellation* mesh, std::size_t corners, const PolygonCornerInputs& inputs) {
    // Every list is checked before anything is made.
    if (inputs.normals != nullptr)
        checkSize(inputs.normals->size(), corners);
    if (inputs.tangents != nullptr)
        checkSize(inputs.tangents->size(), corners);
    if (inputs.binormals != nullptr)
        checkSize(inputs.binormals->size(), corners);
    if (inputs.channels != nullptr)
        for (const auto& [channel, values] : *inputs.channels)
            checkSize(values.size(), corners);
    CornerTargets targets;
    if (inputs.normals != nullptr)
        targets.normals = findOrMake<NormalAttribute>(mesh, mesh->getNormalAttribute());
    if (inputs.tangents != nullptr)
        targets.tangents = findOrMake<TangentAttribute>(mesh, mesh->getTangentAttribute());
    if (inputs.binormals != nullptr)
        targets.binormals = findOrMake<BinormalAttribute>(mesh, mesh->getBinormalAttribute());
    if (inputs.channels != nullptr)
        for (const auto& [channel, values] : *inputs.channels) {
            TextureCoordinatesAttribute* attribute = mesh->getTextureCoordinatesAttribute(channel);
            if (attribute == nullptr)
                attribute = new TextureCoordinatesAttribute(mesh, "", channel);
            targets.channels.emplace_back(attribute, &values);
        }
    return targets;
}

// Corner k of the polygon takes input inputIndex[k].
void setCornerValues(Polygon* polygon, const std::vector<std::int32_t>& inputIndex, const CornerTargets& targets,
                     const PolygonCornerInputs& inputs) {
    for (std::size_t k = 0; k < inputIndex.size(); ++k) {
        const auto corner = static_cast<std::int32_t>(k);
        const auto input = static_cast<std::size_t>(inputIndex[k]);
        if (targets.normals != nullptr)
            targets.normals->setCornerValue(polygon, corner, NormalizedVector3F((*inputs.normals)[input]));
        if (targets.tangents != nullptr)
            targets.tangents->setCornerValue(polygon, corner, Tangent4F((*inputs.tangents)[input]));
        if (targets.binormals != nullptr)
            targets.binormals->setCornerValue(polygon, corner, NormalizedVector3F((*inputs.binormals)[input]));
        for (const auto& [attribute, values] : targets.channels)
            attribute->setCornerValue(polygon, corner, (*values)[input]);
    }
}

// The triangles that cover a polygon of five or more corners, as corner
// triples in the polygon's winding: the gap filler's, else the relaxed
// filler's, else a fan from corner 0, so that no polygon is dropped.
// Without given normals, a corner takes its vertex's normal when the
// vertex has polygons around it, else the polygon's own.
std::vector<std::array<std::int32_t, 3>> coverPolygon(const std::vector<Vertex*>& corners,
                                                      const std::vector<Geom::Point3>* givenNormals) {
    std::vector<Geom::Point3> positions;
    for (const Vertex* corner : corners)
        positions.push_back(corner->position);
    std::vector<Geom::Point3> normals;
    if (givenNormals != nullptr) {
        normals = *givenNormals;
    } else {
        Geom::Point3 own;
        for (std::size_t i = 0; i < positions.size(); ++i)
            own = own + positions[i].cross(positions[(i + 1) % positions.size()]);
        if (own.length() > 1e-12)
            own = own * (1.0 / own.length());
        for (Vertex* corner : corners) {
            const Geom::Point3 around = corner->computeNormal();
            normals.push_back(around.length() > 1e-12 ? around * (1.0 / around.length()) : own);
        }
    }
    for (const bool relaxed : {false, true}) {
        PointGapFillerNormal filler(positions, normals, relaxed);
        std::vector<IGapFillerNormal::Triple> triangles;
        if (filler.triangulate(triangles))
            return triangles;
    }
    std::vector<std::array<std::int32_t, 3>> fan;
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        fan.push_back({0, static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 1)});
    return fan;
}

} // namespace

void addPolygonWithChannels(Tessellation* mesh, const std::vector<Vertex*>& corners, const PolygonCornerInputs& inputs,
                            std::vector<Polygon*>* output, bool allowQuads) {
    try {
        if (mesh == nullptr)
            throw ExceptionPolygonal("invalid argument", "", "", 0);
        const CornerTargets targets = makeTargets(mesh, corners.size(), inputs);
        auto make = [&](const std::vector<std::int32_t>& inputIndex) {
            auto at = [&](std::size_t k) { return corners[static_cast<std::size_t>(inputIndex[k])]; };
            Polygon* polygon = nullptr;
            if (inputIndex.size() == 3)
                polygon = Tessellation::createTriangle(mesh, at(0), at(1), at(2));
            else
                polygon = Tessellation::createQuadrangle(mesh, at(0), at(1), at(2), at(3));
            if (output != nullptr)
                output->push_back(polygon);
            setCornerValues(polygon, inputIndex, targets, inputs);
        };
        const std::size_t n = corners.size();
        if (n < 3)
            return;
        if (n == 3) {
            make({0, 1, 2});
        } else if (n == 4 && allowQuads) {
            make({0, 1, 2, 3});
        } else if (n == 4) {
            make({0, 1, 3});
            make({3, 1, 2});
        } else {
            for (const auto& triangle : coverPolygon(corners, inputs.normals))
                make({triangle[0], triangle[1], triangle[2]});
        }
    } catch (const Exception& exception) {
        Core::printException("%s\n", exception.getMessage().c_str());
    }
}

void addPolygon(Tessellation* mesh, const std::vector<Vertex*>& corners, const std::vector<Geom::Point3>* normals,
                const std::vector<UVCoords>* uvs, const std::vector<Geom::Point4>* tangents,
                const std::vector<Geom::Point3>* binormals, std::vector<Polygon*>* output, bool allowQuads) {
    PolygonUVChannels channels;
    if (uvs != nullptr)
        channels[0] = *uvs;
    addPolygonWithChannels(mesh, corners, {normals, uvs != nullptr ? &channels : nullptr, tangents, binormals}, output,
                           allowQuads);
}

} // namespace Ormel::Polygonal
