#pragma once
// How much of each polygon a visibility session saw: the pixels in which it
// showed its front side and those in which it showed its back side.

#include "Polygonal/Attributes/Fields/TessellationPolyFieldAttribute.h"

#include <vector>

namespace Ormel::Polygonal {

class VisibilityAttribute : public TessellationPolyFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::VisibilityAttribute;

    class VisibilityPolyAttribute : public FieldPolyAttribute {
    public:
        VisibilityPolyAttribute(TessellationFieldAttribute* owner, std::int32_t front, std::int32_t back)
            : FieldPolyAttribute(owner), front(front), back(back) {}

        // The sides exchange their counts.
        void polygonReversed() override { std::swap(front, back); }
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override;
        // front, back (int32 each).
        void write(Core::Serializer& serializer) const override;

        std::int32_t front;
        std::int32_t back;
    };

    struct Entry {
        std::int32_t index = 0;
        std::int32_t front = 0;
        std::int32_t back = 0;
        bool isTriangle = true;
    };

    class VisibilityAttributeStaticMeshPrivate : public TessellationAttributeStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        // Indices through the maps; entries are kept (a dropped polygon
        // leaves a negative index, skipped when the mesh is rebuilt).
        void remapIndices(const StaticMesh::IndexMaps& maps) override;
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::vector<Entry> entries;
    };

    // Attaches (default name "Visibility"), then every polygon gets a
    // record with both counts 0.
    VisibilityAttribute(const std::string& name, Tessellation* tessellation);
    explicit VisibilityAttribute(Unregistered unregistered) : TessellationPolyFieldAttribute(unregistered, "Visibility") {}
    ~VisibilityAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "VisibilityAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    bool isCompatibleWith(const TessellationAttribute*) const override { return false; }
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    FieldElementAttribute* newDefaultRecord(Polygon* polygon) override;

    // The record of the polygon, or none.
    VisibilityPolyAttribute* getVisibility(const Polygon* polygon) const;
};

// Counts of a visibility session written straight into a compact mesh: one
// entry per index of the front lists (a shorter back list counts 0); the new
// holder (type 4027) is appended beside any existing one.
StaticMesh::Attr* createVisibilityStorage(StaticMesh& mesh, const std::vector<std::int32_t>& triangleFront,
                                          const std::vector<std::int32_t>& quadrangleFront,
                                          const std::vector<std::int32_t>& triangleBack,
                                          const std::vector<std::int32_t>& quadrangleBack);

// Reads a pair of counts: two int32 from layout 20020020 on; one signed
// int32 before (v >= 0: front v; v < 0: back -v).
void readVisibilityCounts(Core::Serializer& serializer, std::int32_t& front, std::int32_t& back);

} // namespace Ormel::Polygonal
