#pragma once
// Collects mesh data from a producer (an importer, the tessellator, a
// primitive generator) and writes it into one target StaticMesh in a single
// commit(). Producers fill the builder in the order their source delivers
// data:
// - vertex indices are local to a part; the commit offsets them after the
//   vertices already in the mesh;
// - the index that Part::setVertexAttributes returns is the one to use for
//   that corner (a vertex given different values at different corners is
//   copied);
// - nothing reaches the mesh before commit(), which changes it under one
//   change-lock level. commit() checks everything before it writes, so a
//   failed commit leaves the mesh as it was. Destroying a builder only frees
//   what it holds: an uncommitted builder changes nothing.

#include "Core/Utilities/Color.h"
#include "Geom/Curvature.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/Vector4F.h"
#include "Geom/Vector4I.h"
#include "Material/Fonts/FontManager.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Polygonal {

class IJoint;

class StaticMeshBuilder {
public:
    // Polygons of one material (and optionally one attribute twin) within a
    // part; indices are the part's vertex indices.
    struct FaceGroup {
        std::vector<std::array<std::int32_t, 3>> triangles;
        std::vector<std::array<std::int32_t, 4>> quadrangles;
        Mtl::Material* material = nullptr;
        // Passed to the mesh by the commit (to the group's range or to a
        // holder of its own).
        std::unique_ptr<StaticMesh::AttributePrivate> storage;
        // Entity type code of the twin's attribute kind; 0 without twin.
        std::int32_t typeCode = 0;
    };

    // Vertices and their values; every per-vertex list is empty or indexed
    // like `vertices`.
    class Part {
    public:
        std::vector<Geom::Point3> vertices;
        std::vector<Geom::Point3> normals;
        // One array per UV channel of the part.
        std::vector<std::vector<Geom::Point2>> uvs;
        // Channel number of the UV array at the same position; a missing
        // entry means the channel equals the position.
        std::vector<std::int32_t> uvChannels;
        // x, y, z only; written with w = 1.
        std::vector<Geom::Point3> tangents;
        std::vector<CoreI::ColorAlpha> vertexColors;
        std::vector<Geom::Curvatures> curvatures;
        std::vector<Geom::Vector4I> jointIndices;
        std::vector<Geom::Vector4F> jointWeights;
        // Per vertex, the vertex it was copied from (or itself); empty until
        // the first copy.
        std::vector<std::int32_t> sourceIndex;
        std::int32_t copyCount = 0;
        // Per vertex, the copies made from it, in creation order.
        std::vector<std::vector<std::int32_t>> copyLists;
        std::list<FaceGroup> faceGroups;

        FaceGroup& addFaceGroup();

        // The index to use for this corner of vertex i: i when the vertex had
        // no values yet (they are stored) or has these values (normals,
        // tangents and joint weights within 0.01, the rest within 1e-12);
        // else a copy of the vertex with these values, found again when
        // another corner gives the same values. `uvs` holds one (u, v) per UV
        // array. ExceptionPolygonal "invalid argument" for a vertex outside
        // the part.
        std::int32_t setVertexAttributes(std::int32_t i, const Geom::Point3& normal,
                                         const std::vector<Geom::Point2>& uvs, const Geom::Point3& tangent,
                                         const CoreI::ColorAlpha& color, const Geom::Curvatures& curvature,
                                         const Geom::Vector4I& jointIndices, const Geom::Vector4F& jointWeights);
        // The same with one (u, v), ignored when the part has no UV array.
        std::int32_t setVertexAttributesOneUV(std::int32_t i, const Geom::Point3& normal, const Geom::Point2& uv,
                                              const Geom::Point3& tangent, const CoreI::ColorAlpha& color,
                                              const Geom::Curvatures& curvature, const Geom::Vector4I& jointIndices,
                                              const Geom::Vector4F& jointWeights);
        // Marks vertices start to start + count - 1 as having their values
        // (filled directly by the producer), so that setVertexAttributes
        // compares with them. Returns start + count. ExceptionPolygonal
        // "start + size > _valueSet.size()" past the vertices.
        std::int32_t markValuesSet(std::int32_t start, std::int32_t count);
        // Array k carries `channel`; the entries added before it carry their
        // own positions.
        void setUVChannel(std::int32_t k, std::int32_t channel);
        // One face group per material, ordered by the materials' entity ids
        // (none first), each with the faces of that material's groups in
        // list order; the first group of a material gives the twin.
        void mergeFaceGroupsByMaterial();

        // The channel number of UV array k.
        std::int32_t channelOf(std::size_t k) const;

    private:
        bool hasValueLists() const;
        // Gives every non-empty per-vertex list at least `size` entries.
        void growValueLists(std::size_t size);
        // Sets every non-empty per-vertex list to exactly `size` entries.
        void resizeValueLists(std::size_t size);

        std::vector<bool> valueSet_;
    };

    // A polyline; a red component below 0 means no style.
    struct Line {
        std::vector<Geom::Point3> points;
        CoreI::ColorAlpha color{-1, -1, -1, -1};
        double width = 1.0;
        std::int16_t pattern = 0;
    };

    explicit StaticMeshBuilder(StaticMesh& mesh) : mesh_(mesh) {}
    StaticMeshBuilder(const StaticMeshBuilder&) = delete;
    StaticMeshBuilder& operator=(const StaticMeshBuilder&) = delete;
    ~StaticMeshBuilder();

    Part& addPart();
    Line& addLine();
    void addPoint(const Geom::Point3& point);
    // Keeps the point colours in step with the points: (0, 0, 0) for the
    // points of the side that has none.
    void addPoints(const std::vector<Geom::Point3>& newPoints, const std::vector<CoreI::Color>& colors);

    // Writes everything into the mesh and empties the builder. Throws
    // ExceptionPolygonal "invalid channel" for a UV channel outside 0-1023
    // and "invalid argument" when the joints and their matrices differ in
    // number, before anything is written.
    void commit();

    // Appends one part with one rectangle per UTF-16 unit of `text`, placed
    // by `matrix`, on the font's atlas, the capital A `height` units tall
    // (the font's pixels when height is not above 0), its one face group on
    // `material`. A unit without glyph is drawn as '?'.
    void addText(const Geom::Matrix4& matrix, const std::u16string& text, const Mtl::FontManager::FontEntry& font,
                 double height, Mtl::Material* material);

    // The distinct channels of the parts the commit writes, ascending.
    std::vector<std::int32_t> collectUVChannels() const;

    StaticMesh& getMesh() const { return mesh_; }

    std::list<Part> parts;
    std::list<Line> lines;
    std::vector<Geom::Point3> points;
    std::vector<CoreI::Color> pointsColors;
    // Filled directly by the producer, one matrix per joint.
    std::vector<IJoint*> joints;
    std::vector<Geom::Matrix4> inverseBindMatrices;

private:
    class Commit;

    StaticMesh& mesh_;
};

} // namespace Ormel::Polygonal
