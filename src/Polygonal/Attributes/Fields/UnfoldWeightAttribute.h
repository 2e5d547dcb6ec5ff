#pragma once
// A weight per polygon for the UV unfolding (default 0), kept through the
// compact form as (polygon index, isTriangle, weight) entries.

#include "Polygonal/Attributes/Fields/TessellationPolyFieldAttribute.h"

#include <vector>

namespace Ormel::Polygonal {

class UnfoldWeightAttribute : public TessellationPolyFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::UnfoldWeightAttribute;

    class UnfoldWeightPolyAttribute : public FieldPolyAttribute {
    public:
        UnfoldWeightPolyAttribute(TessellationFieldAttribute* owner, double weight)
            : FieldPolyAttribute(owner), weight(weight) {}
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override {
            return new UnfoldWeightPolyAttribute(attribute, weight);
        }
        // The weight (double).
        void write(Core::Serializer& serializer) const override;

        double weight;
    };

    struct Entry {
        std::int32_t index = -1;
        double weight = 0;
        bool isTriangle = true;
    };

    class UnfoldWeightAttributeStaticMeshPrivate : public TessellationAttributeStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
        // Indices through the triangle or quadrangle map; an index outside
        // its map stays, a dropped polygon leaves a negative index (skipped
        // on restore).
        void remapIndices(const StaticMesh::IndexMaps& maps) override;
        // The name, the count, per entry index (int32), isTriangle (byte),
        // weight (double).
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::vector<Entry> entries;
    };

    UnfoldWeightAttribute(const std::string& name, Tessellation* tessellation);
    explicit UnfoldWeightAttribute(Unregistered unregistered)
        : TessellationPolyFieldAttribute(unregistered, "") {}
    ~UnfoldWeightAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "UnfoldWeightAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // ExceptionShouldNotHappen "Should not happen" for an element that is not
    // a polygon, ExceptionNotYetImplemented beyond four sides,
    // ExceptionPolygonal "There is no attribute for this polygon." without a
    // record.
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    // Each entry whose polygon exists gets its weight, the record made where
    // missing.
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                     Tessellation* tessellation, const CreatedElementTables& tables) override;
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    FieldElementAttribute* newDefaultRecord(Polygon* polygon) override;

    // The polygon's record takes the weight (made when missing).
    void setWeight(Polygon* polygon, double weight);
    // The polygon's record, or none.
    UnfoldWeightPolyAttribute* getWeightRecord(const Polygon* polygon) const;
};

} // namespace Ormel::Polygonal
