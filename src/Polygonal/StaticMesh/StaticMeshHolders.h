#pragma once
// The small owned records of a StaticMesh: attribute holders (Attr), material
// ranges (DressedPolys), styled line runs (StylizedLines) and the storage
// record of an attribute kind in the compact form (AttributePrivate).

#include "Core/Utilities/Color.h"
#include "Material/MaterialOwner.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {
class CloneMap;
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Polygonal {

// How elements were renumbered: per old index the new one, -1 for a removed
// element; an empty map leaves that kind unchanged.
struct StaticMesh::IndexMaps {
    std::vector<std::int32_t> triangles;
    std::vector<std::int32_t> quadrangles;
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> polylines;
    std::vector<std::int32_t> lineVertices;
};

// The storage of one attribute kind in the compact form. Owned by its holder.
class StaticMesh::AttributePrivate {
public:
    AttributePrivate() = default;
    AttributePrivate(const AttributePrivate&) = delete;
    AttributePrivate& operator=(const AttributePrivate&) = delete;

    // Called just before the record is deleted; a record that observes an
    // outside object lets go of it here.
    virtual void onDestroy(bool notify) {}
    virtual ~AttributePrivate() = default;
    // A copy for a copied holder.
    virtual AttributePrivate* clone(Core::CloneMap& context) const = 0;
    virtual bool isPatch() const { return false; }
    // The polygons a patch record covers (indices into the mesh's triangles
    // and quadrangles); none for other records.
    virtual std::vector<std::int32_t> getPatchTriangles() const { return {}; }
    virtual std::vector<std::int32_t> getPatchQuadrangles() const { return {}; }
    virtual bool isCADPatch() const { return false; }
    virtual void remapIndices(const IndexMaps& maps) = 0;
    virtual void write(Core::Serializer& serializer) const = 0;
    virtual void read(Core::Serializer& serializer) = 0;
    // The material-owner part of the records that carry a material (coloured,
    // CAD and domain patches); none for the others.
    virtual Mtl::IMaterialOwner* getMaterialOwner() { return nullptr; }

    // The holder that owns the record.
    Attr* owner = nullptr;
};

// Keeps the storage of one attribute kind.
class StaticMesh::Attr {
public:
    explicit Attr(std::int32_t typeCode = 0, AttributePrivate* storage = nullptr);
    Attr(const Attr&) = delete;
    Attr& operator=(const Attr&) = delete;
    // The record, when there is one, is told (onDestroy(true)) and deleted.
    virtual ~Attr();
    virtual bool isMaterialRange() const { return false; }

    // A plain holder with the same kind and a clone of the record.
    std::unique_ptr<Attr> clone(Core::CloneMap& context) const;
    // Takes over the record (which points back at the holder).
    void setStorage(AttributePrivate* record);
    // Gives up the record without telling it (it moves to another holder).
    AttributePrivate* takeStorage();
    // Tells the record with `notify` and deletes it.
    void releaseStorage(bool notify);

    // Entity type code of the attribute kind whose data the holder keeps.
    std::int32_t typeCode = 0;
    AttributePrivate* storage = nullptr;
};

// A run of triangles and a run of quadrangles that share a material.
class StaticMesh::DressedPolys : public StaticMesh::Attr, public Mtl::IMaterialOwner {
public:
    DressedPolys() = default;
    // A copy of the range without storage (storage records are never shared).
    DressedPolys(const DressedPolys& other);
    DressedPolys& operator=(const DressedPolys&) = delete;
    ~DressedPolys() override;

    bool isMaterialRange() const override { return true; }

    // Also passed on to a patch record that carries a material.
    void storeMaterial(Mtl::Material* newMaterial) override;
    std::string getOwnerKindName() const override { return "Patch"; }
    Mtl::Material* getMaterial() const override { return material; }

    std::vector<std::int32_t> getTriangleIndices() const;
    std::vector<std::int32_t> getQuadrangleIndices() const;

    Mtl::Material* material = nullptr;
    std::int32_t firstTri = -1;
    std::int32_t triCount = 0;
    std::int32_t firstQuad = -1;
    std::int32_t quadCount = 0;
    // Chosen by the producer (the patch the range came from, for instance).
    std::uint32_t externalId = 0;
};

// How a run of lines is drawn.
struct StaticMesh::LineStyle {
    double width = 1.0;
    // 0 normal, 1 stipple.
    std::int32_t type = 0;
    std::int32_t pattern = 0;
    CoreI::ColorAlpha color{0, 0, 0, 1};

    // Widths within 1e-12, equal type and pattern, colours within 1e-12.
    bool isEqual(const LineStyle& other) const;
    // width, type, pattern, colour: 48 bytes.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);
};

// A run of polylines drawn with one style.
class StaticMesh::StylizedLines : public StaticMesh::Attr {
public:
    StylizedLines(std::int32_t firstLine, std::int32_t lineCount, std::uint32_t externalId)
        : firstLine(firstLine), lineCount(lineCount), externalId(externalId) {}

    // The run and, when styled, its style; the external id is not copied.
    std::unique_ptr<StylizedLines> clone(Core::CloneMap& context) const;

    bool styled = false;
    LineStyle style;
    std::int32_t firstLine = -1;
    std::int32_t lineCount = 0;
    std::uint32_t externalId = 0;
};

} // namespace Ormel::Polygonal
