#pragma once
// Vertex fields with one value per vertex that blends linearly: importance
// weights (default 1) and free-vertex (point cloud) colours (default black).
// Both kinds share their records, blending and twin through the template
// below; a kind gives its value type, default and stream form.

#include "Core/Utilities/Color.h"
#include "Polygonal/Attributes/Framework/TessellationVertexFieldAttribute.h"

#include <vector>

namespace Ormel::Polygonal {

template <class Value> class VertexValueFieldAttribute : public TessellationVertexFieldAttribute {
public:
    class ValueVertexAttribute : public FieldVertexAttribute {
    public:
        ValueVertexAttribute(TessellationFieldAttribute* owner, const Value& value)
            : FieldVertexAttribute(owner), value(value) {}
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override {
            return new ValueVertexAttribute(attribute, value);
        }
        void write(Core::Serializer& serializer) const override;

        Value value;
    };

    // One value per compact-mesh vertex.
    class ValuesStaticMeshPrivate : public TessellationAttributeStaticMeshPrivate {
    public:
        StaticMesh::AttributePrivate* clone(Core::CloneMap&) const override {
            auto* copy = new ValuesStaticMeshPrivate;
            copy->owner = owner;
            copy->name = name;
            copy->values = values;
            return copy;
        }
        // Values follow their vertices; those of dropped vertices go.
        void remapIndices(const StaticMesh::IndexMaps& maps) override;
        // The name, the count, the values.
        void write(Core::Serializer& serializer) const override;
        void read(Core::Serializer& serializer) override;

        std::vector<Value> values;
    };

    using TessellationVertexFieldAttribute::TessellationVertexFieldAttribute;

    static Value defaultValue();
    static void writeValue(Core::Serializer& serializer, const Value& value);
    static void readValue(Core::Serializer& serializer, Value& value);

    // The vertex's value; the default without a record.
    Value getValue(const Vertex* vertex) const;
    // Creates the record when missing.
    void setValue(Vertex* vertex, const Value& value);

    FieldElementAttribute* newVertexRecord(Vertex* vertex) override { return newDefaultRecord(vertex); }
    // A record with the default value hung on the vertex (an existing one
    // is not looked for).
    FieldElementAttribute* newDefaultRecord(Vertex* vertex);
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override;
    // (1 - t) value(p) + t value(q), a vertex without record counting with
    // the default.
    void setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override {
        return new ValuesStaticMeshPrivate;
    }
    // Entry i goes to the vertex made for compact vertex i.
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;

protected:
    // The value of a non-free vertex at its compact index (the list grows
    // with default values up to it).
    void storeVertexValue(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                          ElementIndexTables& tables) const;
};

template <> double VertexValueFieldAttribute<double>::defaultValue();
template <> void VertexValueFieldAttribute<double>::writeValue(Core::Serializer& serializer, const double& value);
template <> void VertexValueFieldAttribute<double>::readValue(Core::Serializer& serializer, double& value);
template <> CoreI::Color VertexValueFieldAttribute<CoreI::Color>::defaultValue();
template <>
void VertexValueFieldAttribute<CoreI::Color>::writeValue(Core::Serializer& serializer, const CoreI::Color& value);
template <> void VertexValueFieldAttribute<CoreI::Color>::readValue(Core::Serializer& serializer, CoreI::Color& value);
extern template class VertexValueFieldAttribute<double>;
extern template class VertexValueFieldAttribute<CoreI::Color>;

class VertexWeightAttribute : public VertexValueFieldAttribute<double> {
public:
    static constexpr std::int32_t typeCode = TypeCode::VertexWeightAttribute;
    using WeightVertexAttribute = ValueVertexAttribute;
    using VertexWeightAttributeStaticMeshPrivate = ValuesStaticMeshPrivate;

    // Attaches (the type name when `name` is empty).
    VertexWeightAttribute(const std::string& name, Tessellation* tessellation);
    explicit VertexWeightAttribute(Unregistered unregistered) : VertexValueFieldAttribute(unregistered, "") {}
    ~VertexWeightAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "VertexWeightAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    // The weight into the twin, at the vertex's compact index.
    void storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                            ElementIndexTables& tables) const override;
};

class FreeVertexColorAttribute : public VertexValueFieldAttribute<CoreI::Color> {
public:
    static constexpr std::int32_t typeCode = TypeCode::FreeVertexColorAttribute;
    using ColorVertexAttribute = ValueVertexAttribute;
    using FreeVertexColorAttributeStaticMeshPrivate = ValuesStaticMeshPrivate;

    // Attaches (the type name when `name` is empty).
    FreeVertexColorAttribute(const std::string& name, Tessellation* tessellation);
    explicit FreeVertexColorAttribute(Unregistered unregistered) : VertexValueFieldAttribute(unregistered, "") {}
    ~FreeVertexColorAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationVertexFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "FreeVertexColorAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
};

} // namespace Ormel::Polygonal
