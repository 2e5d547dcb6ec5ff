#include "Polygonal/PolygonalI/JournalTexts.h"

#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"

#include <array>

namespace Ormel::PolygonalI {

namespace {

using Journal = Core::InterfaceLogger;
using EnumValue = Journal::EnumValue;

constexpr std::array<EnumValue, 2> styleTypes{{{0, "NORMAL"}, {1, "STIPPLE"}}};
constexpr std::array<EnumValue, 5> dimensionMasks{
    {{0, "NONE"}, {1, "VERTEX"}, {2, "LINE"}, {4, "FACE"}, {7, "ALL"}}};
constexpr std::array<EnumValue, 7> connectivityMasks{{{0, "NONE"},
                                                      {1, "MANIFOLD"},
                                                      {2, "BOUNDARY"},
                                                      {4, "NONMANIFOLD"},
                                                      {6, "BOUNDARY_NONMANIFOLD"},
                                                      {8, "FREE"},
                                                      {15, "ALL"}}};

template <class List, class Text> std::string listText(const List& list, Text text) {
    std::string result = "[";
    const char* separator = "";
    for (const auto& element : list) {
        result += separator;
        result += text(element);
        separator = ", ";
    }
    return result + "]";
}

std::string intListText(const CoreI::List<std::int32_t>& list) {
    return Journal::formatList(list);
}

std::string idListText(const CoreI::List<std::uint32_t>& list) {
    return Journal::formatUIntList(list);
}

template <class T> std::string ownText(const T& value) {
    return value.toString();
}

std::string matrixText(const GeomI::Matrix4& matrix) {
    return GeomI::toEngine(matrix).toString();
}

} // namespace

std::span<const EnumValue> styleTypeValues() {
    return styleTypes;
}
std::span<const EnumValue> topologyDimensionMaskValues() {
    return dimensionMasks;
}
std::span<const EnumValue> topologyConnectivityMaskValues() {
    return connectivityMasks;
}

std::string styleTypeText(std::int32_t value) {
    return Journal::enumText("Polygonal", "StyleType", value, styleTypes);
}
std::string topologyDimensionMaskText(std::int32_t value) {
    return Journal::enumText("Polygonal", "TopologyDimensionMask", value, dimensionMasks);
}
std::string topologyConnectivityMaskText(std::int32_t value) {
    return Journal::enumText("Polygonal", "TopologyConnectivityMask", value, connectivityMasks);
}

std::string topologyCategoryMaskText(std::int32_t dimension, std::int32_t connectivity) {
    const std::string connectivityText = topologyConnectivityMaskText(connectivity);
    return "TopologyCategoryMask(" + topologyDimensionMaskText(dimension) + ", " + connectivityText + ")";
}

std::string toString(const DressedPoly& poly) {
    return "DressedPoly(" + std::to_string(poly.material) + ", " + std::to_string(poly.firstTri) + ", " +
           std::to_string(poly.triCount) + ", " + std::to_string(poly.firstQuad) + ", " +
           std::to_string(poly.quadCount) + ", " + std::to_string(poly.externalId) + ")";
}

std::string toString(const StylizedLine& line) {
    return "StylizedLine(" + intListText(line.lines) + ", " + Journal::doubleText(line.width) + ", " +
           styleTypeText(line.type) + ", " + std::to_string(line.pattern) + ", " +
           Journal::colorAlphaText(line.color) + ", " + std::to_string(line.externalId) + ")";
}

std::string toString(const MeshDefinition& d) {
    const auto point3 = [](const GeomI::Point3& p) { return p.toString(); };
    const auto uvList = [](const GeomI::Point2List& list) { return listText(list, ownText<GeomI::Point2>); };
    const std::string fields[] = {
        std::to_string(d.id),
        listText(d.vertices, point3),
        listText(d.normals, point3),
        listText(d.tangents, ownText<GeomI::Point4>),
        intListText(d.uvChannels),
        listText(d.uvs, uvList),
        listText(d.vertexColors, [](const CoreI::ColorAlpha& c) { return Journal::colorAlphaText(c); }),
        listText(d.curvatures, ownText<GeomI::Curvatures>),
        intListText(d.triangles),
        intListText(d.quadrangles),
        intListText(d.vertexMerged),
        listText(d.dressedPolys, [](const DressedPoly& p) { return toString(p); }),
        listText(d.linesVertices, point3),
        listText(d.lines, [](const StylizedLine& l) { return toString(l); }),
        listText(d.points, point3),
        listText(d.pointsColors, point3),
        idListText(d.joints),
        listText(d.inverseBindMatrices, matrixText),
        listText(d.jointWeights, ownText<GeomI::Point4>),
        listText(d.jointIndices, ownText<GeomI::Vector4I>),
    };
    std::string text = "MeshDefinition(";
    const char* separator = "";
    for (const std::string& field : fields) {
        text += separator;
        text += field;
        separator = ", ";
    }
    return text + ")";
}

std::string toString(const CoreI::List<MeshDefinition>& definitions) {
    return listText(definitions, [](const MeshDefinition& d) { return toString(d); });
}

std::string toString(const CoreI::List<std::uint64_t>& values) {
    return listText(values, [](std::uint64_t value) { return std::to_string(value); });
}

std::string toString(const CoreI::List<GeomI::Matrix4>& matrices) {
    return listText(matrices, matrixText);
}

void recordTopologyCategoryMask(Core::InterfaceLogger& journal, std::string_view name, std::int32_t dimension,
                                std::int32_t connectivity, bool mark) {
    if (Journal::isRecordingParameters())
        journal.addParameterText(name, topologyCategoryMaskText(dimension, connectivity), mark);
}

} // namespace Ormel::PolygonalI
