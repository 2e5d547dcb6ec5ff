// Tessellation -> StaticMesh: topology unfolds into arrays. A vertex whose
// corner values differ between its polygons becomes several array vertices;
// polygons are written patch group by patch group, free edges as polylines
// grouped by line style, free vertices as points; attributes without an array
// of their own are stored through their twins.
//
// The content is built in a scratch mesh and taken over only once it is
// complete, so a conversion that fails leaves the target as it was.

#include "Polygonal/Conversion/TessellationToStaticMesh.h"

#include "Core/Exception.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Framework/ElementTables.h"
#include "Polygonal/Attributes/Mapping/LineChains.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Conversion/ElementIndexer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/TypeCodes.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Material/MaterialOwner.h"

#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>

namespace Ormel::Polygonal {

namespace {

constexpr double valueTolerance = 1e-12;
constexpr double cornerNormalAngleLimit = 0.7;

bool near(double a, double b) { return std::abs(a - b) <= valueTolerance; }
bool equal(const Geom::Point3& a, const Geom::Point3& b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); }
bool equal(const Geom::Point4& a, const Geom::Point4& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z) && near(a.w, b.w);
}
bool equal(const CoreI::ColorAlpha& a, const CoreI::ColorAlpha& b) {
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}
bool equal(const Geom::Curvatures& a, const Geom::Curvatures& b) {
    return a == b;
}
bool equal(const Geom::Point2& a, const Geom::Point2& b) { return near(a.x, b.x) && near(a.y, b.y); }

// A patch whose polygons make a material range of their own.
bool isRangePatch(const TessellationAttribute* attribute) {
    const auto* patch = dynamic_cast<const PatchAttribute*>(attribute);
    if (patch == nullptr)
        return false;
    const Mtl::IMaterialOwner* owner = patch->materialOwner();
    return patch->externalId != 0 || (owner != nullptr && owner->getMaterial() != nullptr);
}

// Kinds that go to the mesh's own arrays, or that only serve the conversion.
bool hasOwnArray(std::int32_t code) {
    switch (code) {
    case TypeCode::NormalAttribute:
    case TypeCode::TangentAttribute:
    case TypeCode::VertexColorAttribute:
    case TypeCode::FreeVertexColorAttribute:
    case TypeCode::CurvatureAttribute:
    case TypeCode::TextureCoordinatesAttribute:
    case TypeCode::IndexMappingAttribute:
    case TypeCode::LineStyleAttribute:
    case TypeCode::SkinTessellationAttribute:
        return true;
    default:
        return false;
    }
}

// The values of one polygon corner.
struct ConvertedCorner {
    Geom::Point3 normal;
    Geom::Point4 tangent;
    CoreI::ColorAlpha color{0, 0, 0, 0};
    Geom::Curvatures curvature;
    std::vector<Geom::Point2> uvs;
    Geom::Vector4I joints{0, 0, 0, 0};
    Geom::Vector4F weights{0.0f, 0.0f, 0.0f, 1.0f};
};

// One conversion: the attributes it reads and the arrays it writes.
class Converter {
public:
    Converter(Tessellation& tessellation, StaticMesh& mesh) : tess_(tessellation), mesh_(mesh) {
        normals_ = static_cast<NormalAttribute*>(tess_.getNormalAttribute());
        tangents_ = static_cast<TangentAttribute*>(tess_.getTangentAttribute());
        colors_ = static_cast<VertexColorAttribute*>(tess_.getVertexColorAttribute());
        curvatures_ = static_cast<CurvatureAttribute*>(tess_.getCurvatureAttribute());
        skin_ = static_cast<SkinTessellationAttribute*>(tess_.getSkinAttribute());
        pointColors_ = static_cast<FreeVertexColorAttribute*>(tess_.getFreeVertexColorAttribute());
        for (TessellationAttribute* attribute : tess_.getTextureCoordinatesAttributes())
            texCoords_.push_back(static_cast<TextureCoordinatesAttribute*>(attribute));
    }

    void run() {
        makeTwins();
        auto groups = tess_.groupPolygonsByMaterialPatch(true);
        reserve(groups.size());
        for (TextureCoordinatesAttribute* texCoords : texCoords_)
            mesh_.addUVChannel(texCoords->getChannel());
        for (TextureCoordinatesAttribute* texCoords : texCoords_)
            uvArrays_.push_back(&mesh_.editUVs(texCoords->getChannel()));

        ElementIndexer vertexIndexer(&tess_, 0);
        ElementIndexer lineVertexIndexer(&tess_, 0);
        ElementIndexer triangleIndexer(&tess_, 0);
        ElementIndexer quadrangleIndexer(&tess_, 0);
        ElementIndexer freeVertexIndexer(&tess_, 0);
        vertexIndexer_ = &vertexIndexer;

        writePoints(freeVertexIndexer);
        writePolygons(groups, triangleIndexer, quadrangleIndexer);
        writeLines(lineVertexIndexer);
        if (!twinHolders_.empty())
            storeTwinValues();
        mesh_.setMergedVertexCount(static_cast<std::int32_t>(firstPositions_.size()));
    }

private:
    void makeTwins() {
        auto& holders = mesh_.editAttributes();
        for (auto* node = tess_.getFirstAttributeNode(); node != nullptr; node = node->next) {
            TessellationAttribute* attribute = node->value;
            if (hasOwnArray(attribute->getTypeId()) || isRangePatch(attribute))
                continue;
            auto holder = std::make_unique<StaticMesh::Attr>(attribute->getTypeId());
            holder->setStorage(attribute->makeStaticMeshStorage());
            twinHolders_.emplace(attribute, holder.get());
            holders.push_back(std::move(holder));
        }
    }

    void reserve(std::size_t groupCount) {
        const auto vertexCount = static_cast<std::size_t>(tess_.vertexCount());
        const auto freeEdges = static_cast<std::size_t>(tess_.lineSegmentCount());
        mesh_.editVertices().reserve(vertexCount);
        mesh_.editVertexMerged().reserve(vertexCount);
        copyLists_.reserve(vertexCount);
        mesh_.editLinesVertices().reserve(freeEdges * 3 / 2);
        mesh_.editTriangles().reserve(static_cast<std::size_t>(tess_.triangleCount()));
        mesh_.editQuadrangles().reserve(static_cast<std::size_t>(tess_.quadrangleCount()));
        mesh_.editLines().reserve(freeEdges);
        mesh_.editPoints().reserve(static_cast<std::size_t>(tess_.freeVertexCount()));
        if (pointColors_ != nullptr)
            mesh_.editPointsColors().reserve(static_cast<std::size_t>(tess_.freeVertexCount()));
        mesh_.editDressedPolys().reserve(groupCount);
        if (normals_ != nullptr)
            mesh_.editNormals().reserve(vertexCount);
        if (tangents_ != nullptr)
            mesh_.editTangents().reserve(vertexCount);
        if (colors_ != nullptr)
            mesh_.editVertexColors().reserve(vertexCount);
        if (curvatures_ != nullptr)
            mesh_.editCurvatures().reserve(vertexCount);
        if (skin_ != nullptr) {
            mesh_.editJointIndices().reserve(vertexCount);
            mesh_.editJointWeights().reserve(vertexCount);
        }
    }

    void writePoints(ElementIndexer& freeVertexIndexer) {
        auto& points = mesh_.editPoints();
        for (FreeVertex* vertex = tess_.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext()) {
            freeVertexIndexer.getIndex(vertex);
            freeVertices_.push_back(vertex);
            points.push_back(vertex->position);
            if (pointColors_ == nullptr)
                continue;
            const auto* record = dynamic_cast<const FreeVertexColorAttribute::ValueVertexAttribute*>(
                vertex->getElementAttribute(pointColors_));
            mesh_.editPointsColors().push_back(record != nullptr ? record->value : CoreI::Color{0, 0, 0});
        }
    }

    void gather(Polygon* polygon, Vertex* vertex, ConvertedCorner& values) const {
        values.normal = normals_ != nullptr
                            ? polygon->getVertexNormal(vertex, true, cornerNormalAngleLimit, false)
                            : Geom::Point3{0, 0, 0};
        values.tangent = tangents_ != nullptr ? tangents_->getValue(polygon, vertex).toPoint4() : Geom::Point4{0, 0, 0, 0};
        values.color = colors_ != nullptr ? colors_->getValue(polygon, vertex).toColorAlpha() : CoreI::ColorAlpha{0, 0, 0, 0};
        values.curvature = curvatures_ != nullptr ? curvatures_->getValue(polygon, vertex) : Geom::Curvatures{};
        values.uvs.resize(texCoords_.size());
        for (std::size_t i = 0; i < texCoords_.size(); ++i) {
            const UVCoords uv = texCoords_[i]->getValueOrZero(polygon, vertex);
            values.uvs[i] = Geom::Point2{uv.u, uv.v};
        }
        values.joints = Geom::Vector4I{0, 0, 0, 0};
        values.weights = Geom::Vector4F{0.0f, 0.0f, 0.0f, 1.0f};
        if (skin_ != nullptr)
            if (const auto* record = skin_->getJointRecord(vertex)) {
                const auto& j = record->jointIndices;
                values.joints = Geom::Vector4I{static_cast<std::int32_t>(j[0]), static_cast<std::int32_t>(j[1]),
                                               static_cast<std::int32_t>(j[2]), static_cast<std::int32_t>(j[3])};
                values.weights = record->weights;
            }
    }

    // The values stored at array vertex `index` equal the corner's; with
    // `normalFirst` the comparison order of a first copy (normal, then the
    // texture channels only when the normal agrees, then the rest).
    bool sameValues(std::int32_t index, const ConvertedCorner& values) const {
        const auto i = static_cast<std::size_t>(index);
        if (normals_ != nullptr && !equal(mesh_.getNormals()[i], values.normal))
            return false;
        for (std::size_t c = 0; c < uvArrays_.size(); ++c)
            if (!equal((*uvArrays_[c])[i], values.uvs[c]))
                return false;
        if (tangents_ != nullptr && !equal(mesh_.getTangents()[i], values.tangent))
            return false;
        if (colors_ != nullptr && !equal(mesh_.getVertexColors()[i], values.color))
            return false;
        if (curvatures_ != nullptr && !equal(mesh_.getCurvatures()[i], values.curvature))
            return false;
        return true;
    }

    void append(Vertex* vertex, std::int32_t merged, const ConvertedCorner& values) {
        mesh_.editVertices().push_back(vertex->position);
        mesh_.editVertexMerged().push_back(merged);
        copyLists_.emplace_back();
        if (normals_ != nullptr)
            mesh_.editNormals().push_back(values.normal);
        if (tangents_ != nullptr)
            mesh_.editTangents().push_back(values.tangent);
        if (colors_ != nullptr)
            mesh_.editVertexColors().push_back(values.color);
        if (curvatures_ != nullptr)
            mesh_.editCurvatures().push_back(values.curvature);
        if (skin_ != nullptr) {
            mesh_.editJointIndices().push_back(values.joints);
            mesh_.editJointWeights().push_back(values.weights);
        }
        for (std::size_t c = 0; c < uvArrays_.size(); ++c)
            uvArrays_[c]->push_back(values.uvs[c]);
    }

    std::int32_t cornerIndex(Polygon* polygon, Vertex* vertex, ConvertedCorner& values) {
        gather(polygon, vertex, values);
        bool isNew = false;
        const std::int32_t number = vertexIndexer_->getIndex(vertex, &isNew);
        if (isNew) {
            // The first copy of a vertex: its position in the array, which
            // runs ahead of the vertex numbering once copies were made.
            const auto first = static_cast<std::int32_t>(mesh_.getVertices().size());
            firstPositions_.push_back(first);
            append(vertex, first, values);
            return first;
        }
        const std::int32_t first = firstPositions_[static_cast<std::size_t>(number)];
        if (sameValues(first, values))
            return first;
        for (std::int32_t copy : copyLists_[static_cast<std::size_t>(first)])
            if (sameValues(copy, values))
                return copy;
        const auto copy = static_cast<std::int32_t>(mesh_.getVertices().size());
        append(vertex, first, values);
        copyLists_[static_cast<std::size_t>(first)].push_back(copy);
        return copy;
    }

    void writePolygons(const Tessellation::PolygonGroups& groups, ElementIndexer& triangleIndexer,
                       ElementIndexer& quadrangleIndexer) {
        // A polygon of several qualifying patches goes to the first one's range only.
        std::unordered_set<const Polygon*> written;
        const bool severalPatches = groups.size() > 1;
        ConvertedCorner values;
        for (const auto& [attribute, polygons] : groups) {
            auto range = std::make_unique<StaticMesh::DressedPolys>();
            StaticMesh::DressedPolys* dressed = range.get();
            mesh_.editDressedPolys().push_back(std::move(range));
            if (auto* patch = dynamic_cast<PatchAttribute*>(attribute)) {
                if (Mtl::IMaterialOwner* owner = patch->materialOwner())
                    dressed->setMaterial(owner->getMaterial());
                dressed->typeCode = patch->getTypeId();
                dressed->setStorage(patch->makeStaticMeshStorage());
                dressed->externalId = static_cast<std::uint32_t>(patch->externalId);
            }
            dressed->firstTri = static_cast<std::int32_t>(mesh_.getTriangles().size());
            dressed->firstQuad = static_cast<std::int32_t>(mesh_.getQuadrangles().size());
            for (Polygon* polygon : polygons) {
                if (severalPatches && !written.insert(polygon).second)
                    continue;
                const std::int32_t n = polygon->edgeCount();
                if (n != 3 && n != 4)
                    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
                std::array<std::int32_t, 4> corners{};
                for (std::int32_t i = 0; i < n; ++i)
                    corners[static_cast<std::size_t>(i)] = cornerIndex(polygon, polygon->getVertex(i), values);
                if (n == 3) {
                    triangleIndexer.getIndex(polygon);
                    triangles_.push_back(polygon);
                    mesh_.editTriangles().push_back({corners[0], corners[1], corners[2]});
                    ++dressed->triCount;
                } else {
                    quadrangleIndexer.getIndex(polygon);
                    quadrangles_.push_back(polygon);
                    mesh_.editQuadrangles().push_back(corners);
                    ++dressed->quadCount;
                }
            }
        }
    }

    void writeLines(ElementIndexer& lineVertexIndexer) {
        auto groups = tess_.groupFreeEdgesByLineStyle();
        auto& lineVertices = mesh_.editLinesVertices();
        for (const auto& [attribute, edges] : groups) {
            auto entry = std::make_unique<StaticMesh::StylizedLines>(-1, 0, 0);
            StaticMesh::StylizedLines* lines = entry.get();
            mesh_.editStylizedLines().push_back(std::move(entry));
            if (auto* style = dynamic_cast<LineStyleAttribute*>(attribute)) {
                lines->styled = true;
                lines->style = style->style;
                lines->typeCode = style->getTypeId();
                lines->setStorage(style->makeStaticMeshStorage());
                lines->externalId = static_cast<std::uint32_t>(style->externalId);
            }
            lines->firstLine = static_cast<std::int32_t>(mesh_.getLines().size());
            std::vector<std::pair<std::int32_t, std::int32_t>> segments;
            segments.reserve(edges.size());
            for (FreeEdge* edge : edges) {
                std::array<std::int32_t, 2> pair{-1, -1};
                std::size_t k = 0;
                for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()}) {
                    bool isNew = false;
                    const std::int32_t index = lineVertexIndexer.getIndex(vertex, &isNew);
                    if (isNew) {
                        lineVertices.push_back(vertex->position);
                        lineVertexOrder_.push_back(vertex);
                    }
                    pair[k++] = index;
                }
                segments.emplace_back(pair[0], pair[1]);
            }
            for (auto& chain : chainLineSegments(segments, static_cast<std::int32_t>(lineVertices.size()))) {
                mesh_.editLines().push_back(std::move(chain));
                ++lines->lineCount;
            }
        }
    }

    // The twins number elements through the tables of the attribute
    // framework; they are seeded in output order so that their numbers are
    // the array positions written above.
    void seedTables() {
        const std::size_t count = mesh_.getVertices().size();
        copyKeys_.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t merged = mesh_.getVertexMerged()[i];
            if (merged == static_cast<std::int32_t>(i))
                tables_.vertices.getIndex(firstVertexAt(i));
            else // a copy holds its number with a key no element has
                tables_.vertices.getIndex(reinterpret_cast<const Element*>(&copyKeys_[i]));
        }
        for (const Polygon* polygon : triangles_)
            tables_.triangles.getIndex(polygon);
        for (const Polygon* polygon : quadrangles_)
            tables_.quadrangles.getIndex(polygon);
        for (const Vertex* vertex : freeVertices_)
            tables_.freeVertices.getIndex(vertex);
        for (const Vertex* vertex : lineVertexOrder_)
            tables_.lineVertices.getIndex(vertex);
    }

    Vertex* firstVertexAt(std::size_t index) const { return firstVertices_[index]; }

    void storeElement(Element* element) {
        for (auto* node = element->getAttributeRecords(); node != nullptr; node = node->next) {
            TessellationElementAttribute* attribute = node->value->getAttribute();
            const auto holder = twinHolders_.find(attribute);
            if (holder == twinHolders_.end())
                continue;
            attribute->storeElementValues(
                element, static_cast<TessellationAttributeStaticMeshPrivate*>(holder->second->storage), tables_);
        }
    }

    // Takes the mark off and reports whether it was there.
    static bool takeMark(Element* element) {
        if (element == nullptr || !element->hasFlag(Element::TessellationMark))
            return false;
        element->clearFlag(Element::TessellationMark);
        return true;
    }

    void storeTwinValues() {
        buildFirstVertices();
        seedTables();
        tess_.setTessellationMarks(false, true, true, true, true);
        for (Polygon* polygon = tess_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
            storeElement(polygon);
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                if (Edge* edge = polygon->getEdge(i); takeMark(edge))
                    storeElement(edge);
            for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
                if (Vertex* vertex = polygon->getVertex(i); takeMark(vertex))
                    storeElement(vertex);
        }
        for (FreeVertex* vertex = tess_.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
            if (takeMark(vertex))
                storeElement(vertex);
        for (FreeEdge* edge = tess_.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
            if (takeMark(edge))
                storeElement(edge);
            for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()})
                if (takeMark(vertex))
                    storeElement(vertex);
        }
    }

    void buildFirstVertices() {
        firstVertices_.assign(mesh_.getVertices().size(), nullptr);
        for (Polygon* polygon = tess_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
                Vertex* vertex = polygon->getVertex(i);
                const auto number = static_cast<std::size_t>(vertexIndexer_->getIndex(vertex));
                firstVertices_[static_cast<std::size_t>(firstPositions_[number])] = vertex;
            }
    }

    Tessellation& tess_;
    StaticMesh& mesh_;
    NormalAttribute* normals_ = nullptr;
    TangentAttribute* tangents_ = nullptr;
    VertexColorAttribute* colors_ = nullptr;
    CurvatureAttribute* curvatures_ = nullptr;
    SkinTessellationAttribute* skin_ = nullptr;
    FreeVertexColorAttribute* pointColors_ = nullptr;
    std::vector<TextureCoordinatesAttribute*> texCoords_;
    std::vector<StaticMesh::UVArray*> uvArrays_;
    std::map<TessellationAttribute*, StaticMesh::Attr*> twinHolders_;
    std::vector<std::vector<std::int32_t>> copyLists_;
    ElementIndexer* vertexIndexer_ = nullptr;
    // Per vertex number, the position of the vertex's first copy.
    std::vector<std::int32_t> firstPositions_;
    // Stand-ins that give the copies their numbers in the twins' vertex table.
    std::vector<char> copyKeys_;
    std::vector<const Polygon*> triangles_;
    std::vector<const Polygon*> quadrangles_;
    std::vector<const Vertex*> freeVertices_;
    std::vector<const Vertex*> lineVertexOrder_;
    std::vector<Vertex*> firstVertices_;
    ElementIndexTables tables_;
};

struct ScratchMeshDeleter {
    void operator()(StaticMesh* mesh) const { mesh->destroyIfRequested(Core::Entity::deletion); }
};

} // namespace

void StaticMesh::fromTessellation(Tessellation& tessellation) {
    std::unique_ptr<StaticMesh, ScratchMeshDeleter> scratch(new StaticMesh(Core::Entity::Unregistered{}));
    {
        MeshChangeGuard sourceLock(tessellation);
        MeshChangeGuard scratchLock(*scratch); // nobody observes it: no announcement per edit
        Converter(tessellation, *scratch).run();
        // Reading marks and indexes the source without changing it: it
        // announces nothing.
        tessellation.discardPendingChanges();
    }
    MeshChangeGuard lock(*this);
    takeContentsOf(*scratch);
    if (auto* skin = static_cast<SkinTessellationAttribute*>(tessellation.getSkinAttribute())) {
        clearJoints();
        joints_ = skin->getJoints();
        inverseBindMatrices_ = skin->getInverseBindMatrices();
        reattachJoints();
    }
}

void StaticMesh::takeContentsOf(StaticMesh& other) {
    clear();
    setChanged();
    vertexMerged_.swap(other.vertexMerged_);
    vertices_.swap(other.vertices_);
    linesVertices_.swap(other.linesVertices_);
    triangles_.swap(other.triangles_);
    quadrangles_.swap(other.quadrangles_);
    lines_.swap(other.lines_);
    points_.swap(other.points_);
    pointsColors_.swap(other.pointsColors_);
    pointsNormals_.swap(other.pointsNormals_);
    normals_.swap(other.normals_);
    tangents_.swap(other.tangents_);
    jointIndices_.swap(other.jointIndices_);
    jointWeights_.swap(other.jointWeights_);
    vertexColors_.swap(other.vertexColors_);
    uvs_.swap(other.uvs_);
    uvChannels_.swap(other.uvChannels_);
    uvSlots_.swap(other.uvSlots_);
    curvatures_.swap(other.curvatures_);
    dressedPolys_.swap(other.dressedPolys_);
    stylizedLines_.swap(other.stylizedLines_);
    attributes_.swap(other.attributes_);
    mergedVertexCount_ = other.mergedVertexCount_;
}

StaticMesh* StaticMesh::createFromTessellation(Mesh* mesh) {
    if (mesh == nullptr)
        return nullptr;
    auto* tessellation = dynamic_cast<Tessellation*>(mesh);
    if (tessellation == nullptr)
        throw ExceptionPolygonal("invalid tessellation", "", "", 0);
    std::unique_ptr<StaticMesh, ScratchMeshDeleter> result(new StaticMesh);
    result->fromTessellation(*tessellation);
    return result.release();
}

StaticMesh* toStaticMesh(Tessellation& tessellation) { return StaticMesh::createFromTessellation(&tessellation); }

} // namespace Ormel::Polygonal
