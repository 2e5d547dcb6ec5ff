#pragma once
// A tessellation written with everything it reaches, then read back into a
// fresh session (the entity table cleared in between).

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal::Testing {

// The mesh (with what it reaches) written and read into a fresh session.
inline Tessellation* roundTrip(const Tessellation& mesh) {
    Core::Testing::MemoryStream written;
    {
        Core::Serializer serializer(written);
        mesh.saveTo(serializer, true);
    }
    Testing::clearEntities();
    Core::Testing::MemoryStream stream(written.bytes);
    Core::Serializer serializer(stream);
    Core::Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    Tessellation* first = nullptr;
    while (!stream.eof()) {
        Core::Entity* entity = Core::readEntity(serializer);
        if (entity == nullptr)
            break;
        if (first == nullptr)
            first = dynamic_cast<Tessellation*>(entity);
    }
    serializer.runAfterDeserializationCallbacks();
    return first;
}

} // namespace Ormel::Polygonal::Testing
