// The compact mesh made editable: one vertex per distinct polygon vertex, a
// triangle or quadrangle per polygon, free edges for the polylines, free
// vertices for the points, and the attributes that carry the per-vertex
// arrays, material ranges, line styles and stored attribute kinds.
//
// The compact mesh is checked first, so that no index read below can leave
// its array. A polygon or a stored attribute that cannot be made is logged
// and skipped; any other failure destroys what was built and passes on.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

namespace {

// The corner attributes made for the per-vertex arrays (none where the array
// is empty), with the UV arrays of the texture coordinate attributes.
struct CornerAttributes {
    NormalAttribute* normals = nullptr;
    TangentAttribute* tangents = nullptr;
    VertexColorAttribute* colors = nullptr;
    CurvatureAttribute* curvatures = nullptr;
    std::vector<std::pair<TextureCoordinatesAttribute*, const StaticMesh::UVArray*>> uvs;
};

class TessellationFromStaticMesh {
public:
    TessellationFromStaticMesh(const StaticMesh& source, Tessellation& target, bool withIndexMapping)
        : source_(source), target_(target), withIndexMapping_(withIndexMapping) {}

    void build() {
        if (source_.hasSkinning())
            skin_ = new SkinTessellationAttribute(&target_, source_.getJoints(), source_.getInverseBindMatricesList());
        makeVertices();
        makeCornerAttributes();
        makePolygons(source_.getTriangles(), tables_.triangles);
        makePolygons(source_.getQuadrangles(), tables_.quadrangles);
        setCornerValues();
        makeLines();
        makePoints();
        makePatches();
        makeLineStyles();
        restoreStoredAttributes();
        dropUnusedVertices();
    }

private:
    void makeVertices() {
        const auto& positions = source_.getVertices();
        const auto& merged = source_.getVertexMerged();
        tables_.vertices.reserve(positions.size());
        roots_.reserve(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // A split copy names an earlier vertex (checked), so its entry
            // is already there.
            if (merged.empty() || merged[i] == static_cast<std::int32_t>(i)) {
                Vertex* vertex = Tessellation::createVertex(&target_, positions[i]);
                tables_.vertices.push_back(vertex);
                roots_.push_back(static_cast<std::int32_t>(i));
                if (skin_ != nullptr)
                    setInfluences(vertex, i);
            } else {
                tables_.vertices.push_back(tables_.vertices[static_cast<std::size_t>(merged[i])]);
                roots_.push_back(roots_[static_cast<std::size_t>(merged[i])]);
            }
        }
    }

    // A split copy's own influences are not used: it is the vertex it copies.
    void setInfluences(Vertex* vertex, std::size_t i) {
        SkinTessellationAttribute::JointAttribute* record = skin_->getJointRecord(vertex);
        if (record == nullptr)
            record = skin_->newDefaultRecord(vertex);
        const Geom::Vector4I& joints = source_.getJointIndices()[i];
        record->jointIndices = {static_cast<std::uint32_t>(joints.x), static_cast<std::uint32_t>(joints.y),
                                static_cast<std::uint32_t>(joints.z), static_cast<std::uint32_t>(joints.w)};
        record->weights = source_.getJointWeights()[i];
    }

    void makeCornerAttributes() {
        if (!source_.getNormals().empty())
            corners_.normals = new NormalAttribute(&target_, "");
        if (!source_.getTangents().empty())
            corners_.tangents = new TangentAttribute(&target_, "");
        if (!source_.getVertexColors().empty())
            corners_.colors = new VertexColorAttribute(&target_, "");
        if (!source_.getPointsColors().empty())
            pointColors_ = new FreeVertexColorAttribute("", &target_);
        if (!source_.getCurvatures().empty())
            corners_.curvatures = new CurvatureAttribute(&target_, "");
        for (std::int32_t channel : source_.getUVChannels())
            corners_.uvs.emplace_back(new TextureCoordinatesAttribute(&target_, "", channel),
                                      &source_.getUVArray(channel));
        if (withIndexMapping_)
            indexMapping_ = new IndexMappingAttribute("", &target_);
    }

    static Polygon* createPolygon(Tessellation* mesh, const std::array<Vertex*, 3>& v) {
        return Tessellation::createTriangle(mesh, v[0], v[1], v[2]);
    }
    static Polygon* createPolygon(Tessellation* mesh, const std::array<Vertex*, 4>& v) {
        return Tessellation::createQuadrangle(mesh, v[0], v[1], v[2], v[3]);
    }

    template <std::size_t N>
    void makePolygons(const std::vector<std::array<std::int32_t, N>>& polygons, std::vector<Polygon*>& table) {
        table.assign(polygons.size(), nullptr);
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            const auto& indices = polygons[p];
            try {
                std::array<Vertex*, N> vertices{};
                for (std::size_t i = 0; i < N; ++i)
                    vertices[i] = tables_.vertices[static_cast<std::size_t>(indices[i])];
                Polygon* polygon = createPolygon(&target_, vertices);
                table[p] = polygon;
                // Triangles and quadrangles are both numbered from 0.
                if (indexMapping_ != nullptr)
                    indexMapping_->addIndex(polygon, static_cast<std::int32_t>(p));
            } catch (const Exception& error) {
                error.log();
            }
        }
    }

    // Calls visit(polygon, root, index) for every corner of the polygons
    // made, triangles then quadrangles, in array and corner order: the order
    // in which polygons were created. `index` is the corner's array vertex,
    // `root` the array vertex whose tessellation vertex it is.
    template <class Visit> void eachCorner(Visit&& visit) const {
        auto run = [&](const auto& polygons, const std::vector<Polygon*>& table) {
            for (std::size_t p = 0; p < polygons.size(); ++p) {
                if (table[p] == nullptr)
                    continue;
                for (const std::int32_t index : polygons[p])
                    visit(table[p], static_cast<std::size_t>(roots_[static_cast<std::size_t>(index)]),
                          static_cast<std::size_t>(index));
            }
        };
        run(source_.getTriangles(), tables_.triangles);
        run(source_.getQuadrangles(), tables_.quadrangles);
    }

    // The values of one array go to the corners of one new attribute, vertex
    // by vertex: a vertex whose corners follow one another with equal values
    // gets the one record that setting them corner by corner, in creation
    // order, would leave; the others are set corner by corner in that order,
    // so that their groups come out the same.
    template <class Attribute, class Values, class Convert>
    void setCornerValuesOf(Attribute& attribute, const Values& values, Convert convert) {
        using Traits = typename Attribute::Traits;
        enum : std::uint8_t { untouched, chained, mixed };
        const std::size_t count = tables_.vertices.size();
        std::vector<std::uint8_t> states(count, untouched);
        std::vector<std::int32_t> last(count, 0); // array indices fit in int32 (checked)
        bool anyMixed = false;
        bool any = false;
        eachCorner([&](Polygon*, std::size_t root, std::size_t index) {
            any = true;
            if (states[root] == untouched) {
                states[root] = chained;
                last[root] = static_cast<std::int32_t>(index);
            } else if (states[root] == chained) {
                if (Traits::equal(convert(values[static_cast<std::size_t>(last[root])]), convert(values[index]))) {
                    last[root] = static_cast<std::int32_t>(index);
                } else {
                    states[root] = mixed;
                    anyMixed = true;
                }
            }
        });
        for (std::size_t root = 0; root < count; ++root)
            if (states[root] == chained) {
                auto* record = new typename Attribute::Unique(
                    &attribute, convert(values[static_cast<std::size_t>(last[root])]));
                record->attachTo(tables_.vertices[root]);
            }
        if (anyMixed)
            eachCorner([&](Polygon* polygon, std::size_t root, std::size_t index) {
                if (states[root] == mixed)
                    attribute.setValue(polygon, tables_.vertices[root], convert(values[index]));
            });
        if (any)
            attribute.markModified();
    }

    void setCornerValues() {
        if (corners_.normals != nullptr)
            setCornerValuesOf(*corners_.normals, source_.getNormals(),
                              [](const Geom::Point3& n) { return NormalizedVector3F(n); });
        if (corners_.tangents != nullptr)
            setCornerValuesOf(*corners_.tangents, source_.getTangents(),
                              [](const Geom::Point4& t) { return Tangent4F(t); });
        if (corners_.colors != nullptr)
            setCornerValuesOf(*corners_.colors, source_.getVertexColors(),
                              [](const auto& c) { return CompatibleColor(c); });
        if (corners_.curvatures != nullptr)
            setCornerValuesOf(*corners_.curvatures, source_.getCurvatures(), [](const auto& c) { return c; });
        for (const auto& [attribute, uvs] : corners_.uvs)
            setCornerValuesOf(*attribute, *uvs, [](const Geom::Point2& uv) { return UVCoords(uv.x, uv.y); });
    }

    void makeLines() {
        for (const Geom::Point3& position : source_.getLinesVertices())
            tables_.lineVertices.push_back(Tessellation::createVertex(&target_, position));
        for (const StaticMesh::Polyline& line : source_.getLines()) {
            if (line.size() < 2) {
                polylineEdges_.emplace_back(-1, 0);
                continue;
            }
            polylineEdges_.emplace_back(static_cast<std::int32_t>(tables_.freeEdges.size()),
                                        static_cast<std::int32_t>(line.size() - 1));
            for (std::size_t j = 1; j < line.size(); ++j)
                tables_.freeEdges.push_back(
                    Tessellation::createFreeEdge(&target_, tables_.lineVertices[static_cast<std::size_t>(line[j - 1])],
                                                 tables_.lineVertices[static_cast<std::size_t>(line[j])]));
        }
    }

    void makePoints() {
        const auto& points = source_.getPoints();
        const auto& colors = source_.getPointsColors();
        for (std::size_t i = 0; i < points.size(); ++i) {
            FreeVertex* vertex = Tessellation::createFreeVertex(&target_, points[i]);
            tables_.freeVertices.push_back(vertex);
            if (pointColors_ != nullptr && i < colors.size())
                pointColors_->setValue(vertex, colors[i]);
        }
    }

    // A range with a stored kind comes back as that kind; a plain one with
    // a material or an external id as a coloured patch.
    TessellationAttribute* restorePatch(const StaticMesh::DressedPolys& range) {
        if (range.typeCode != 0)
            return restoreTessellationAttribute(range, &target_, CreatedElementTables{});
        return new ColoredPatchAttribute("", &target_, range.getMaterial(), static_cast<std::int32_t>(range.externalId));
    }

    void makePatches() {
        for (const auto& range : source_.getDressedPolys()) {
            if (range->typeCode == 0 && range->getMaterial() == nullptr && range->externalId == 0)
                continue;
            auto* patch = dynamic_cast<TessellationFlagAttribute*>(restorePatch(*range));
            if (patch == nullptr)
                continue;
            flagRun(*patch, tables_.triangles, range->firstTri, range->triCount);
            flagRun(*patch, tables_.quadrangles, range->firstQuad, range->quadCount);
        }
    }

    static void flagRun(TessellationFlagAttribute& flags, const std::vector<Polygon*>& table, std::int32_t first,
                        std::int32_t count) {
        for (std::int32_t j = 0; j < count; ++j)
            if (Polygon* polygon = table[static_cast<std::size_t>(first + j)])
                flags.setFlag(polygon);
    }

    void makeLineStyles() {
        for (const auto& run : source_.getStylizedLines()) {
            if (!run->styled)
                continue;
            auto* style = dynamic_cast<TessellationFlagAttribute*>(createLineStyleAttribute(*run, &target_));
            if (style == nullptr)
                continue;
            for (std::int32_t p = run->firstLine; p < run->firstLine + run->lineCount; ++p) {
                const auto [first, count] = polylineEdges_[static_cast<std::size_t>(p)];
                for (std::int32_t e = 0; e < count; ++e)
                    style->setFlag(tables_.freeEdges[static_cast<std::size_t>(first + e)]);
            }
        }
    }

    void restoreStoredAttributes() {
        for (const auto& holder : source_.getAttributes()) {
            try {
                restoreTessellationAttribute(*holder, &target_, tables_);
            } catch (const Exception& error) {
                error.log();
            }
        }
    }

    // Vertices no polygon uses and line vertices no segment uses go, with
    // the records hung on them.
    void dropUnusedVertices() {
        const auto& merged = source_.getVertexMerged();
        for (std::size_t i = 0; i < tables_.vertices.size(); ++i)
            if (merged.empty() || merged[i] == static_cast<std::int32_t>(i))
                dropIfUnused(tables_.vertices[i]);
        for (Vertex* vertex : tables_.lineVertices)
            dropIfUnused(vertex);
    }

    static void dropIfUnused(Vertex* vertex) {
        if (vertex->getIncidentElements() == nullptr)
            vertex->destroyIfRequested(Core::Entity::deletion);
    }

    const StaticMesh& source_;
    Tessellation& target_;
    const bool withIndexMapping_;
    SkinTessellationAttribute* skin_ = nullptr;
    IndexMappingAttribute* indexMapping_ = nullptr;
    CreatedElementTables tables_;
    // Per array vertex, the array vertex whose tessellation vertex it is.
    std::vector<std::int32_t> roots_;
    CornerAttributes corners_;
    FreeVertexColorAttribute* pointColors_ = nullptr;
    // Per polyline: its first entry in the free edge table and its number of
    // edges; (-1, 0) for a polyline of fewer than two indices.
    std::vector<std::pair<std::int32_t, std::int32_t>> polylineEdges_;
};

} // namespace

Tessellation* StaticMesh::toTessellation(bool withIndexMapping) const {
    checkStaticMesh(*this);
    auto* tessellation = new Tessellation();
    try {
        MeshChangeGuard guard(*tessellation);
        TessellationFromStaticMesh(*this, *tessellation, withIndexMapping).build();
    } catch (...) {
        tessellation->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return tessellation;
}

} // namespace Ormel::Polygonal
