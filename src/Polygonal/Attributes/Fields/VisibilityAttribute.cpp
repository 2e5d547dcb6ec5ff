#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {
constexpr std::int32_t twoCountsLayout = 20020020;
} // namespace

void readVisibilityCounts(Core::Serializer& serializer, std::int32_t& front, std::int32_t& back) {
    if (serializer.hasFormatVersion() && serializer.getFormatVersion() < twoCountsLayout) {
        std::int32_t value = 0;
        serializer.readInt32(value);
        // -INT32_MIN does not exist: the most negative count saturates.
        front = value >= 0 ? value : 0;
        back = value >= 0 ? 0 : (value == INT32_MIN ? INT32_MAX : -value);
        return;
    }
    serializer.readInt32(front);
    serializer.readInt32(back);
}

FieldElementAttribute* VisibilityAttribute::VisibilityPolyAttribute::cloneFor(TessellationFieldAttribute* attribute) const {
    return new VisibilityPolyAttribute(attribute, front, back);
}

void VisibilityAttribute::VisibilityPolyAttribute::write(Core::Serializer& serializer) const {
    serializer.writeInt32(front);
    serializer.writeInt32(back);
}

StaticMesh::AttributePrivate* VisibilityAttribute::VisibilityAttributeStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new VisibilityAttributeStaticMeshPrivate;
    copy->owner = owner;
    copy->name = name;
    copy->entries = entries;
    return copy;
}

void VisibilityAttribute::VisibilityAttributeStaticMeshPrivate::remapIndices(const StaticMesh::IndexMaps& maps) {
    for (Entry& entry : entries) {
        const std::vector<std::int32_t>& map = entry.isTriangle ? maps.triangles : maps.quadrangles;
        if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < map.size())
            entry.index = map[static_cast<std::size_t>(entry.index)];
    }
}

void VisibilityAttribute::VisibilityAttributeStaticMeshPrivate::write(Core::Serializer& serializer) const {
    TessellationAttributeStaticMeshPrivate::write(serializer);
    serializer.writeUInt64(entries.size());
    for (const Entry& entry : entries) {
        serializer.writeInt32(entry.index);
        serializer.writeBool(entry.isTriangle);
        serializer.writeInt32(entry.front);
        serializer.writeInt32(entry.back);
    }
}

void VisibilityAttribute::VisibilityAttributeStaticMeshPrivate::read(Core::Serializer& serializer) {
    TessellationAttributeStaticMeshPrivate::read(serializer);
    entries.clear();
    // One entry at a time: a damaged count fails when the stream runs dry.
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        Entry entry;
        serializer.readInt32(entry.index);
        serializer.readBool(entry.isTriangle);
        readVisibilityCounts(serializer, entry.front, entry.back);
        entries.push_back(entry);
    }
}

VisibilityAttribute::VisibilityAttribute(const std::string& name, Tessellation* tessellation)
    : TessellationPolyFieldAttribute("Visibility") {
    attach(name, tessellation);
    if (tessellation != nullptr)
        for (Polygon* polygon = tessellation->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            newDefaultRecord(polygon);
}

VisibilityAttribute::~VisibilityAttribute() = default;

ORMEL_DESTROYED_DISPATCH(VisibilityAttribute, TessellationPolyFieldAttribute)

TessellationAttribute* VisibilityAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new VisibilityAttribute(getName(), tessellation);
}

void VisibilityAttribute::storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* storage,
                                             ElementIndexTables& tables) const {
    auto* twin = dynamic_cast<VisibilityAttributeStaticMeshPrivate*>(storage);
    if (element->dimension() != 2 || twin == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    auto* polygon = static_cast<Polygon*>(element);
    const VisibilityPolyAttribute* record = getVisibility(polygon);
    if (record == nullptr)
        return;
    Entry entry;
    if (polygon->isTriangle()) {
        entry.index = tables.triangles.getIndex(polygon);
    } else if (polygon->isQuadrangle()) {
        entry.index = tables.quadrangles.getIndex(polygon);
        entry.isTriangle = false;
    } else {
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    entry.front = record->front;
    entry.back = record->back;
    twin->entries.push_back(entry);
}

TessellationAttributeStaticMeshPrivate* VisibilityAttribute::createStaticMeshStorage() const {
    return new VisibilityAttributeStaticMeshPrivate;
}

void VisibilityAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* storage,
                                                      Tessellation* tessellation, const CreatedElementTables& tables) {
    TessellationPolyFieldAttribute::attachFromStaticMeshStorage(storage, tessellation, tables);
    const auto* twin = dynamic_cast<const VisibilityAttributeStaticMeshPrivate*>(storage);
    if (twin == nullptr)
        return;
    for (const Entry& entry : twin->entries) {
        const std::vector<Polygon*>& table = entry.isTriangle ? tables.triangles : tables.quadrangles;
        if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= table.size())
            continue;
        Polygon* polygon = table[static_cast<std::size_t>(entry.index)];
        if (polygon == nullptr)
            continue;
        // A polygon listed twice keeps one record, with the last counts.
        VisibilityPolyAttribute* record = getVisibility(polygon);
        if (record == nullptr)
            record = static_cast<VisibilityPolyAttribute*>(newDefaultRecord(polygon));
        record->front = entry.front;
        record->back = entry.back;
    }
}

FieldElementAttribute* VisibilityAttribute::readRecord(Core::Serializer& serializer) {
    std::int32_t front = 0;
    std::int32_t back = 0;
    readVisibilityCounts(serializer, front, back);
    return new VisibilityPolyAttribute(this, front, back);
}

FieldElementAttribute* VisibilityAttribute::newDefaultRecord(Polygon* polygon) {
    auto* record = new VisibilityPolyAttribute(this, 0, 0);
    record->attachTo(polygon);
    return record;
}

VisibilityAttribute::VisibilityPolyAttribute* VisibilityAttribute::getVisibility(const Polygon* polygon) const {
    return static_cast<VisibilityPolyAttribute*>(getRecord(polygon));
}

StaticMesh::Attr* createVisibilityStorage(StaticMesh& mesh, const std::vector<std::int32_t>& triangleFront,
                                          const std::vector<std::int32_t>& quadrangleFront,
                                          const std::vector<std::int32_t>& triangleBack,
                                          const std::vector<std::int32_t>& quadrangleBack) {
    auto* twin = new VisibilityAttribute::VisibilityAttributeStaticMeshPrivate;
    twin->entries.reserve(std::max(triangleFront.size(), triangleBack.size()) +
                          std::max(quadrangleFront.size(), quadrangleBack.size()));
    auto add = [&](const std::vector<std::int32_t>& front, const std::vector<std::int32_t>& back, bool triangles) {
        for (std::size_t i = 0; i < front.size(); ++i)
            twin->entries.push_back({static_cast<std::int32_t>(i), front[i], i < back.size() ? back[i] : 0, triangles});
    };
    add(triangleFront, triangleBack, true);
    add(quadrangleFront, quadrangleBack, false);
    auto holder = std::make_unique<StaticMesh::Attr>(TypeCode::VisibilityAttribute, twin);
    StaticMesh::Attr* attr = holder.get();
    mesh.editAttributes().push_back(std::move(holder));
    return attr;
}

} // namespace Ormel::Polygonal
