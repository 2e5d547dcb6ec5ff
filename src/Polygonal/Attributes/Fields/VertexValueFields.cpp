#include "Polygonal/Attributes/Fields/VertexValueFields.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

// ---------------------------------------------------------------- value types

template <> double VertexValueFieldAttribute<double>::defaultValue() {
    return 1.0;
}
template <> void VertexValueFieldAttribute<double>::writeValue(Core::Serializer& serializer, const double& value) {
    serializer.writeDouble(value);
}
template <> void VertexValueFieldAttribute<double>::readValue(Core::Serializer& serializer, double& value) {
    serializer.readDouble(value);
}

template <> CoreI::Color VertexValueFieldAttribute<CoreI::Color>::defaultValue() {
    return CoreI::Color(0, 0, 0);
}
template <>
void VertexValueFieldAttribute<CoreI::Color>::writeValue(Core::Serializer& serializer, const CoreI::Color& value) {
    serializer.writeDouble(value.r).writeDouble(value.g).writeDouble(value.b);
}
template <> void VertexValueFieldAttribute<CoreI::Color>::readValue(Core::Serializer& serializer, CoreI::Color& value) {
    serializer.readDouble(value.r).readDouble(value.g).readDouble(value.b);
}

namespace {
double blend(double a, double b, double t) {
    return (1 - t) * a + t * b;
}
CoreI::Color blend(const CoreI::Color& a, const CoreI::Color& b, double t) {
    return CoreI::Color(blend(a.r, b.r, t), blend(a.g, b.g, t), blend(a.b, b.b, t));
}
} // namespace

// ---------------------------------------------------------------- template

template <class Value>
void VertexValueFieldAttribute<Value>::ValueVertexAttribute::write(Core::Serializer& serializer) const {
    writeValue(serializer, value);
}

template <class Value>
void VertexValueFieldAttribute<Value>::ValuesStaticMeshPrivate::remapIndices(const StaticMesh::IndexMaps& maps) {
    if (maps.vertices.empty())
        return;
    std::vector<Value> moved;
    for (std::size_t i = 0; i < values.size() && i < maps.vertices.size(); ++i) {
        const std::int32_t image = maps.vertices[i];
        if (image < 0)
            continue;
        if (moved.size() <= static_cast<std::size_t>(image))
            moved.resize(static_cast<std::size_t>(image) + 1, defaultValue());
        moved[static_cast<std::size_t>(image)] = values[i];
    }
    values = std::move(moved);
}

template <class Value>
void VertexValueFieldAttribute<Value>::ValuesStaticMeshPrivate::write(Core::Serializer& serializer) const {
    TessellationAttributeStaticMeshPrivate::write(serializer);
    serializer.writeUInt64(values.size());
    for (const Value& value : values)
        writeValue(serializer, value);
}

template <class Value>
void VertexValueFieldAttribute<Value>::ValuesStaticMeshPrivate::read(Core::Serializer& serializer) {
    TessellationAttributeStaticMeshPrivate::read(serializer);
    values.clear();
    // One value at a time: a damaged count fails when the stream runs dry.
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        Value value = defaultValue();
        readValue(serializer, value);
        values.push_back(value);
    }
}

template <class Value> Value VertexValueFieldAttribute<Value>::getValue(const Vertex* vertex) const {
    const auto* record = static_cast<const ValueVertexAttribute*>(getRecord(vertex));
    return record != nullptr ? record->value : defaultValue();
}

template <class Value> void VertexValueFieldAttribute<Value>::setValue(Vertex* vertex, const Value& value) {
    auto* record = static_cast<ValueVertexAttribute*>(getRecord(vertex));
    if (record == nullptr)
        record = static_cast<ValueVertexAttribute*>(newDefaultRecord(vertex));
    record->value = value;
}

template <class Value> FieldElementAttribute* VertexValueFieldAttribute<Value>::newDefaultRecord(Vertex* vertex) {
    auto* record = new ValueVertexAttribute(this, defaultValue());
    record->attachTo(vertex);
    return record;
}

template <class Value>
FieldElementAttribute* VertexValueFieldAttribute<Value>::readRecord(Core::Serializer& serializer) {
    Value value = defaultValue();
    readValue(serializer, value);
    return new ValueVertexAttribute(this, value);
}

template <class Value>
void VertexValueFieldAttribute<Value>::setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) {
    setValue(created, blend(getValue(p), getValue(q), t));
}

template <class Value>
void VertexValueFieldAttribute<Value>::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* storage,
                                                                   Tessellation* tessellation,
                                                                   const CreatedElementTables& tables) {
    TessellationVertexFieldAttribute::attachFromStaticMeshStorage(storage, tessellation, tables);
    const auto* twin = dynamic_cast<const ValuesStaticMeshPrivate*>(storage);
    if (twin == nullptr)
        return;
    for (std::size_t i = 0; i < twin->values.size() && i < tables.vertices.size(); ++i)
        if (Vertex* vertex = tables.vertices[i])
            setValue(vertex, twin->values[i]);
}

template <class Value>
void VertexValueFieldAttribute<Value>::storeVertexValue(Element* element,
                                                        TessellationAttributeStaticMeshPrivate* storage,
                                                        ElementIndexTables& tables) const {
    auto* twin = dynamic_cast<ValuesStaticMeshPrivate*>(storage);
    if (twin == nullptr || element->dimension() != 0)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    auto* vertex = static_cast<Vertex*>(element);
    // A free vertex is a point of the compact mesh: no vertex slot.
    if (vertex->isFree())
        return;
    const auto index = static_cast<std::size_t>(tables.vertices.getIndex(vertex));
    if (twin->values.size() <= index)
        twin->values.resize(index + 1, defaultValue());
    twin->values[index] = getValue(vertex);
}

template class VertexValueFieldAttribute<double>;
template class VertexValueFieldAttribute<CoreI::Color>;

// ---------------------------------------------------------------- kinds

VertexWeightAttribute::VertexWeightAttribute(const std::string& name, Tessellation* tessellation) {
    attach(name, tessellation);
}

VertexWeightAttribute::~VertexWeightAttribute() = default;

ORMEL_DESTROYED_DISPATCH(VertexWeightAttribute, TessellationVertexFieldAttribute)

TessellationAttribute* VertexWeightAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VertexWeightAttribute(getName(), tessellation);
}

void VertexWeightAttribute::storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                                               ElementIndexTables& tables) const {
    storeVertexValue(element, twin, tables);
}

FreeVertexColorAttribute::FreeVertexColorAttribute(const std::string& name, Tessellation* tessellation) {
    attach(name, tessellation);
}

FreeVertexColorAttribute::~FreeVertexColorAttribute() = default;

ORMEL_DESTROYED_DISPATCH(FreeVertexColorAttribute, TessellationVertexFieldAttribute)

TessellationAttribute* FreeVertexColorAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new FreeVertexColorAttribute(getName(), tessellation);
}

} // namespace Ormel::Polygonal
