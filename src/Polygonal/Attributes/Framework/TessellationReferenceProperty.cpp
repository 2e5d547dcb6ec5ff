#include "Polygonal/Attributes/Framework/TessellationReferenceProperty.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Mesh/MeshProperty.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

std::string TessellationReferenceProperty::toString(const Value& value) {
    return std::to_string(value != nullptr ? value->getId() : 0u);
}

bool TessellationReferenceProperty::fromString(const std::string& text, Value& value) {
    // The mesh reference's reading of the id; an id that names no entity,
    // which that reading takes as none, is refused here.
    Mesh* mesh = nullptr;
    if (!Mesh::Property::fromString(text, mesh))
        return false;
    const bool namesAnId = text.find_first_of("123456789") != std::string::npos;
    if (mesh == nullptr ? namesAnId : !mesh->isKindOf(TypeCode::Tessellation))
        return false;
    value = static_cast<Tessellation*>(mesh);
    return true;
}

void TessellationReferenceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void TessellationReferenceProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value);
}

} // namespace Ormel::Polygonal
