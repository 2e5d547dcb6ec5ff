#include "Polygonal/Smoothing/SavedPointField.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

auto SavedPointField::SavedPointRecord::cloneFor(TessellationFieldAttribute* attribute) const
    -> FieldElementAttribute* {
    return new SavedPointRecord(attribute, point);
}

void SavedPointField::SavedPointRecord::write(Core::Serializer& serializer) const {
    serializer.writeDouble(point.x).writeDouble(point.y).writeDouble(point.z);
}

Geom::Point3 SavedPointField::getPoint(const Vertex* vertex) const {
    const auto* record = static_cast<const SavedPointRecord*>(getRecord(vertex));
    return record != nullptr ? record->point : Geom::Point3{0, 0, 0};
}

void SavedPointField::setPoint(Vertex* vertex, const Geom::Point3& point) {
    auto* record = static_cast<SavedPointRecord*>(getRecord(vertex));
    if (record == nullptr) {
        record = new SavedPointRecord(this, point);
        record->attachTo(vertex);
    }
    record->point = point;
}

auto SavedPointField::newVertexRecord(Vertex* vertex) -> FieldElementAttribute* {
    auto* record = new SavedPointRecord(this, savedValueOf(vertex));
    record->attachTo(vertex);
    return record;
}

auto SavedPointField::readRecord(Core::Serializer& serializer) -> FieldElementAttribute* {
    Geom::Point3 point;
    serializer.readDouble(point.x).readDouble(point.y).readDouble(point.z);
    return new SavedPointRecord(this, point);
}

} // namespace Ormel::Polygonal
