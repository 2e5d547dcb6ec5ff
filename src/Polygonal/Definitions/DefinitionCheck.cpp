#include "Polygonal/Definitions/DefinitionCheck.h"

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <set>
#include <sstream>

namespace Ormel::PolygonalI {

namespace {

class Fault {
public:
    bool found() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

    template <class... Parts> void set(const Parts&... parts) {
        if (found())
            return;
        std::ostringstream stream;
        (stream << ... << parts);
        text_ = stream.str();
    }

private:
    std::string text_;
};

template <class List>
void requirePerElement(Fault& fault, const char* field, const List& list, std::size_t count, const char* of) {
    if (!list.empty() && list.size() != count)
        fault.set(field, ": ", list.size(), " entries for ", count, " ", of);
}

template <class List>
void requireIndicesBelow(Fault& fault, const char* field, const List& indices, std::size_t used,
                         std::size_t count, const char* of) {
    for (std::size_t i = 0; i < used && !fault.found(); ++i)
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= count)
            fault.set(field, "[", i, "]: index ", indices[i], " for ", count, " ", of);
}

void checkUVs(Fault& fault, const MeshDefinition& definition, std::size_t vertices) {
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < definition.uvChannels.size() && !fault.found(); ++i) {
        const std::int32_t channel = definition.uvChannels[i];
        if (channel < 0 || channel > Polygonal::StaticMesh::maxUVChannel)
            fault.set("uvChannels[", i, "]: channel ", channel, " outside 0-",
                      Polygonal::StaticMesh::maxUVChannel);
        else if (!seen.insert(channel).second)
            fault.set("uvChannels[", i, "]: channel ", channel, " listed twice");
    }
    if (definition.uvs.size() != definition.uvChannels.size())
        fault.set("uvs: ", definition.uvs.size(), " lists for ", definition.uvChannels.size(), " channels");
    for (std::size_t i = 0; i < definition.uvs.size() && !fault.found(); ++i)
        if (!definition.uvs[i].empty() && definition.uvs[i].size() != vertices)
            fault.set("uvs[", i, "]: ", definition.uvs[i].size(), " entries for ", vertices, " vertices");
}

bool runInside(std::int32_t first, std::int32_t count, std::size_t size) {
    if (count < 0)
        return false;
    if (count == 0)
        return first >= -1 && static_cast<std::int64_t>(first) <= static_cast<std::int64_t>(size);
    return first >= 0 && static_cast<std::uint64_t>(first) + static_cast<std::uint64_t>(count) <= size;
}

void checkRanges(Fault& fault, const MeshDefinition& definition) {
    const std::size_t triangles = definition.triangles.size() / 3;
    const std::size_t quadrangles = definition.quadrangles.size() / 4;
    for (std::size_t i = 0; i < definition.dressedPolys.size() && !fault.found(); ++i) {
        const DressedPoly& range = definition.dressedPolys[i];
        if (!runInside(range.firstTri, range.triCount, triangles))
            fault.set("dressedPolys[", i, "]: ", range.triCount, " triangles from ", range.firstTri, " for ",
                      triangles, " triangles");
        else if (!runInside(range.firstQuad, range.quadCount, quadrangles))
            fault.set("dressedPolys[", i, "]: ", range.quadCount, " quadrangles from ", range.firstQuad,
                      " for ", quadrangles, " quadrangles");
    }
}

void checkJoints(Fault& fault, const MeshDefinition& definition) {
    const std::size_t joints = definition.joints.size();
    if (definition.inverseBindMatrices.size() != joints)
        fault.set("inverseBindMatrices: ", definition.inverseBindMatrices.size(), " entries for ", joints,
                  " joints");
    if (joints == 0)
        return;
    for (std::size_t i = 0; i < definition.jointIndices.size() && !fault.found(); ++i) {
        const GeomI::Vector4I& influence = definition.jointIndices[i];
        for (std::int32_t index : {influence.x, influence.y, influence.z, influence.w})
            if (index < 0 || static_cast<std::size_t>(index) >= joints) {
                fault.set("jointIndices[", i, "]: joint index ", index, " for ", joints, " joints");
                break;
            }
    }
}

} // namespace

std::string findMeshDefinitionFault(const MeshDefinition& definition) {
    Fault fault;
    const std::size_t vertices = definition.vertices.size();
    requirePerElement(fault, "normals", definition.normals, vertices, "vertices");
    requirePerElement(fault, "tangents", definition.tangents, vertices, "vertices");
    requirePerElement(fault, "vertexColors", definition.vertexColors, vertices, "vertices");
    requirePerElement(fault, "curvatures", definition.curvatures, vertices, "vertices");
    requirePerElement(fault, "vertexMerged", definition.vertexMerged, vertices, "vertices");
    requirePerElement(fault, "jointWeights", definition.jointWeights, vertices, "vertices");
    requirePerElement(fault, "jointIndices", definition.jointIndices, vertices, "vertices");
    checkUVs(fault, definition, vertices);
    requireIndicesBelow(fault, "triangles", definition.triangles, definition.triangles.size() / 3 * 3,
                        vertices, "vertices");
    requireIndicesBelow(fault, "quadrangles", definition.quadrangles, definition.quadrangles.size() / 4 * 4,
                        vertices, "vertices");
    for (std::size_t i = 0; i < definition.vertexMerged.size() && !fault.found(); ++i) {
        const std::int32_t target = definition.vertexMerged[i];
        if (target < 0 || static_cast<std::size_t>(target) > i)
            fault.set("vertexMerged[", i, "]: vertex ", target, " is not an earlier or the same vertex");
    }
    checkRanges(fault, definition);
    for (std::size_t i = 0; i < definition.lines.size() && !fault.found(); ++i) {
        const auto& indices = definition.lines[i].lines;
        for (std::size_t k = 0; k < indices.size() / 2 * 2 && !fault.found(); ++k)
            if (indices[k] < 0 || static_cast<std::size_t>(indices[k]) >= definition.linesVertices.size())
                fault.set("lines[", i, "].lines[", k, "]: index ", indices[k], " for ",
                          definition.linesVertices.size(), " line vertices");
    }
    requirePerElement(fault, "pointsColors", definition.pointsColors, definition.points.size(), "points");
    checkJoints(fault, definition);
    return fault.text();
}

void checkMeshDefinition(const MeshDefinition& definition) {
    const std::string fault = findMeshDefinitionFault(definition);
    if (!fault.empty())
        throw Polygonal::ExceptionPolygonal("invalid mesh definition: %s", "", "", 0, fault.c_str());
}

} // namespace Ormel::PolygonalI
