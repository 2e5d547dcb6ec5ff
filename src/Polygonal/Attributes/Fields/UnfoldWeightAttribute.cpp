#include "Polygonal/Attributes/Fields/UnfoldWeightAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

void UnfoldWeightAttribute::UnfoldWeightPolyAttribute::write(Core::Serializer& serializer) const {
    serializer.writeDouble(weight);
}

StaticMesh::AttributePrivate*
UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new UnfoldWeightAttributeStaticMeshPrivate;
    copy->owner = owner;
    copy->name = name;
    copy->entries = entries;
    return copy;
}

void UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate::remapIndices(
    const StaticMesh::IndexMaps& maps) {
    for (Entry& entry : entries) {
        const std::vector<std::int32_t>& map = entry.isTriangle ? maps.triangles : maps.quadrangles;
        if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < map.size())
            entry.index = map[static_cast<std::size_t>(entry.index)];
    }
}

void UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate::write(
    Core::Serializer& serializer) const {
    TessellationAttributeStaticMeshPrivate::write(serializer);
    serializer.writeUInt64(entries.size());
    for (const Entry& entry : entries) {
        serializer.writeInt32(entry.index);
        serializer.writeBool(entry.isTriangle);
        serializer.writeDouble(entry.weight);
    }
}

void UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate::read(Core::Serializer& serializer) {
    TessellationAttributeStaticMeshPrivate::read(serializer);
    entries.clear();
    // One entry at a time: a damaged count fails when the stream runs dry.
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry entry;
        serializer.readInt32(entry.index);
        serializer.readBool(entry.isTriangle);
        serializer.readDouble(entry.weight);
        entries.push_back(entry);
    }
}

UnfoldWeightAttribute::UnfoldWeightAttribute(const std::string& name, Tessellation* tessellation)
    : TessellationPolyFieldAttribute("") {
    attach(name, tessellation);
}

UnfoldWeightAttribute::~UnfoldWeightAttribute() = default;

ORMEL_DESTROYED_DISPATCH(UnfoldWeightAttribute, TessellationPolyFieldAttribute)

TessellationAttribute* UnfoldWeightAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new UnfoldWeightAttribute(getName(), tessellation);
}

void UnfoldWeightAttribute::storeElementValues(Element* element,
                                               TessellationAttributeStaticMeshPrivate* storage,
                                               ElementIndexTables& tables) const {
    auto* twin = dynamic_cast<UnfoldWeightAttributeStaticMeshPrivate*>(storage);
    if (element == nullptr || element->dimension() != 2 || twin == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    auto* polygon = static_cast<Polygon*>(element);
    Entry entry;
    if (polygon->isTriangle()) {
        entry.index = tables.triangles.getIndex(polygon);
    } else if (polygon->isQuadrangle()) {
        entry.index = tables.quadrangles.getIndex(polygon);
        entry.isTriangle = false;
    } else {
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    const UnfoldWeightPolyAttribute* record = getWeightRecord(polygon);
    if (record == nullptr)
        throw ExceptionPolygonal("There is no attribute for this polygon.", "", "", 0);
    entry.weight = record->weight;
    twin->entries.push_back(entry);
}

TessellationAttributeStaticMeshPrivate* UnfoldWeightAttribute::createStaticMeshStorage() const {
    return new UnfoldWeightAttributeStaticMeshPrivate;
}

void UnfoldWeightAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* storage,
                                                        Tessellation* tessellation,
                                                        const CreatedElementTables& tables) {
    TessellationPolyFieldAttribute::attachFromStaticMeshStorage(storage, tessellation, tables);
    const auto* twin = dynamic_cast<const UnfoldWeightAttributeStaticMeshPrivate*>(storage);
    if (twin == nullptr)
        return;
    for (const Entry& entry : twin->entries) {
        const std::vector<Polygon*>& table = entry.isTriangle ? tables.triangles : tables.quadrangles;
        // A polygon the compact mesh dropped leaves a negative index.
        if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= table.size())
            continue;
        if (Polygon* polygon = table[static_cast<std::size_t>(entry.index)])
            setWeight(polygon, entry.weight);
    }
}

FieldElementAttribute* UnfoldWeightAttribute::readRecord(Core::Serializer& serializer) {
    double weight = 0;
    serializer.readDouble(weight);
    return new UnfoldWeightPolyAttribute(this, weight);
}

FieldElementAttribute* UnfoldWeightAttribute::newDefaultRecord(Polygon* polygon) {
    auto* record = new UnfoldWeightPolyAttribute(this, 0.0);
    record->attachTo(polygon);
    return record;
}

void UnfoldWeightAttribute::setWeight(Polygon* polygon, double weight) {
    UnfoldWeightPolyAttribute* record = getWeightRecord(polygon);
    if (record == nullptr)
        record = static_cast<UnfoldWeightPolyAttribute*>(newDefaultRecord(polygon));
    record->weight = weight;
}

UnfoldWeightAttribute::UnfoldWeightPolyAttribute*
UnfoldWeightAttribute::getWeightRecord(const Polygon* polygon) const {
    return static_cast<UnfoldWeightPolyAttribute*>(getRecord(polygon));
}

} // namespace Ormel::Polygonal
