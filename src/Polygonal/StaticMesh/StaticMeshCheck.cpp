#include "Polygonal/StaticMesh/StaticMeshCheck.h"

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

namespace Ormel::Polygonal {

namespace {

bool inside(std::int64_t index, std::size_t size) {
    return index >= 0 && static_cast<std::uint64_t>(index) < size;
}

// A run [first, first + count) inside an array of `size`; an empty run may
// carry any start.
bool runInside(std::int32_t first, std::int32_t count, std::size_t size) {
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    return first >= 0 && static_cast<std::uint64_t>(first) + static_cast<std::uint64_t>(count) <= size;
}

template <class Indices> bool indicesInside(const std::vector<Indices>& elements, std::size_t size) {
    for (const Indices& element : elements)
        for (std::int32_t index : element)
            if (!inside(index, size))
                return false;
    return true;
}

template <class Array> bool perVertex(const Array& array, std::size_t vertices) {
    return array.empty() || array.size() == vertices;
}

std::string uvTablesFault(const StaticMesh& mesh) {
    const auto& slots = mesh.getUVSlots();
    const auto& channels = mesh.getUVChannels();
    if (channels.size() != mesh.getUVs().size())
        return "uvChannels: not one per UV array";
    std::size_t used = 0;
    for (std::size_t s = 0; s < channels.size(); ++s)
        if (!inside(channels[s], slots.size()) || slots[static_cast<std::size_t>(channels[s])] != static_cast<std::int32_t>(s))
            return "uvChannels: channel without its slot";
    for (std::int32_t slot : slots)
        if (slot != -1) {
            if (!inside(slot, channels.size()))
                return "uvSlots: slot outside the UV arrays";
            ++used;
        }
    if (used != channels.size())
        return "uvSlots: slot used twice";
    for (const StaticMesh::UVArray& uvs : mesh.getUVs())
        if (!perVertex(uvs, mesh.getVertices().size()))
            return "uvs: not one per vertex";
    return "";
}

} // namespace

std::string findStaticMeshFault(const StaticMesh& mesh) {
    const std::size_t vertices = mesh.getVertices().size();
    if (!indicesInside(mesh.getTriangles(), vertices))
        return "triangles: vertex index outside the vertices";
    if (!indicesInside(mesh.getQuadrangles(), vertices))
        return "quadrangles: vertex index outside the vertices";
    if (!indicesInside(mesh.getLines(), mesh.getLinesVertices().size()))
        return "lines: index outside the line vertices";
    if (!perVertex(mesh.getNormals(), vertices))
        return "normals: not one per vertex";
    if (!perVertex(mesh.getTangents(), vertices))
        return "tangents: not one per vertex";
    if (!perVertex(mesh.getVertexColors(), vertices))
        return "vertexColors: not one per vertex";
    if (!perVertex(mesh.getCurvatures(), vertices))
        return "curvatures: not one per vertex";
    if (!perVertex(mesh.getJointIndices(), vertices))
        return "jointIndices: not one per vertex";
    if (!perVertex(mesh.getJointWeights(), vertices))
        return "jointWeights: not one per vertex";
    if (!perVertex(mesh.getVertexMerged(), vertices))
        return "vertexMerged: not one per vertex";
    const auto& merged = mesh.getVertexMerged();
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i] < 0 || static_cast<std::size_t>(merged[i]) > i)
            return "vertexMerged: entry after its own vertex";
    if (mesh.getMergedVertexCount() < 0 || static_cast<std::size_t>(mesh.getMergedVertexCount()) > vertices)
        return "mergedVertexCount: more than the vertices";
    std::string uvFault = uvTablesFault(mesh);
    if (!uvFault.empty())
        return uvFault;
    for (const auto& range : mesh.getDressedPolys())
        if (!runInside(range->firstTri, range->triCount, mesh.getTriangles().size()) ||
            !runInside(range->firstQuad, range->quadCount, mesh.getQuadrangles().size()))
            return "dressedPolys: range outside the polygons";
    for (const auto& run : mesh.getStylizedLines())
        if (!runInside(run->firstLine, run->lineCount, mesh.getLines().size()))
            return "stylizedLines: run outside the lines";
    if (mesh.getInverseBindMatricesList().size() != mesh.getJoints().size())
        return "inverseBindMatrices: not one per joint";
    const std::size_t joints = mesh.getJoints().size();
    if (joints != 0)
        for (const Geom::Vector4I& influence : mesh.getJointIndices())
            for (std::int32_t index : {influence.x, influence.y, influence.z, influence.w})
                if (!inside(index, joints))
                    return "jointIndices: index outside the joints";
    return "";
}

void checkStaticMesh(const StaticMesh& mesh) {
    const std::string fault = findStaticMeshFault(mesh);
    if (!fault.empty())
        throw ExceptionPolygonal("invalid static mesh: %s", "", "", 0, fault.c_str());
}

std::int32_t countMergedVertices(const StaticMesh& mesh) {
    const auto& merged = mesh.getVertexMerged();
    if (merged.empty())
        return static_cast<std::int32_t>(mesh.getVertices().size());
    std::int32_t count = 0;
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i] == static_cast<std::int32_t>(i))
            ++count;
    return count;
}

} // namespace Ormel::Polygonal
