#pragma once
// A fan of three triangles around a centre vertex for the corner attribute
// tests, and a text form of a corner record that names the polygons:
// "U(0.5,0)" for a Unique record, "M[P3 P2:(1,0) *:(0,0)]" for a Multiple
// record (groups in list order, polygons in list order, * the default
// group), "I" for an Uninitialized record, "-" for none.

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/Entity.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace Ormel::Polygonal::Testing {

inline std::string valueText(const UVCoords& value) {
    std::ostringstream text;
    text << '(' << value.u << ',' << value.v << ')';
    return text.str();
}

inline std::string valueText(const NormalizedVector3F& value) {
    std::ostringstream text;
    text << '(' << value.x << ',' << value.y << ',' << value.z << ')';
    return text.str();
}

inline std::string valueText(const Tangent4F& value) {
    std::ostringstream text;
    text << '(' << value.x << ',' << value.y << ',' << value.z << ',' << value.w << ')';
    return text.str();
}

template <class T>
std::string recordText(const TessellationPolyVertexFieldAttributeTemplate<T>& attribute, const Vertex* vertex,
                       const std::map<const Element*, std::string>& names) {
    auto* record = attribute.getCornerRecord(vertex);
    if (record == nullptr)
        return "-";
    if (!record->isInitialized())
        return "I";
    if (record->isUnique())
        return "U" + valueText(static_cast<const UniquePolyVertexFieldAttribute<T>*>(record)->value);
    std::vector<std::pair<std::vector<Element*>, T>> groups;
    record->getGroups(&groups);
    std::string text = "M[";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g > 0)
            text += ' ';
        if (groups[g].first.empty())
            text += '*';
        for (std::size_t p = 0; p < groups[g].first.size(); ++p) {
            const auto found = names.find(groups[g].first[p]);
            text += (p > 0 ? " " : "") + (found != names.end() ? found->second : std::string("?"));
        }
        text += ':' + valueText(groups[g].second);
    }
    return text + "]";
}

// The entity and every entity it reaches, as a project file holds them.
inline std::vector<std::uint8_t> saveWithReferences(const Core::Entity& entity) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    entity.saveTo(serializer, true);
    return stream.bytes;
}

// Reads every entity of the bytes into a fresh session and runs the steps
// left for after the load; the first entity read (none when it failed).
inline Core::Entity* loadEntities(const std::vector<std::uint8_t>& bytes, std::int32_t formatVersion = -1) {
    clearEntities();
    Core::Testing::MemoryStream stream(bytes);
    stream.formatVersion = formatVersion;
    Core::Serializer serializer(stream);
    Core::Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    Core::Entity* first = nullptr;
    bool firstRead = true;
    while (!stream.eof()) {
        Core::Entity* entity = Core::readEntity(serializer);
        if (firstRead)
            first = entity;
        firstRead = false;
        if (entity == nullptr)
            break;
    }
    serializer.runAfterDeserializationCallbacks();
    return first;
}

// Three triangles P1, P2, P3 around the centre O, anticlockwise seen from
// +z; the fan is open between P3 and P1.
class FanFixture : public MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        centre = Tessellation::createVertex(mesh, {0, 0, 0});
        for (int i = 0; i < 4; ++i)
            rim[i] = Tessellation::createVertex(mesh, {std::cos(i * 0.9), std::sin(i * 0.9), 0});
        for (int i = 0; i < 3; ++i) {
            polygons[i] = Tessellation::createTriangle(mesh, centre, rim[i], rim[i + 1]);
            names[polygons[i]] = "P" + std::to_string(i + 1);
        }
    }

    Tessellation* mesh = nullptr;
    Vertex* centre = nullptr;
    Vertex* rim[4]{};
    Triangle* polygons[3]{};
    std::map<const Element*, std::string> names;
};

} // namespace Ormel::Polygonal::Testing
