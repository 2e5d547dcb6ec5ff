#pragma once
// The compact-form twin of a corner attribute that has no array of its own
// in the static mesh (binormals, for instance): one entry per stored polygon
// corner, addressed by compact indices, with the value in an exchange type
// of doubles. Entries whose indices the mesh dropped (-1 after a remap) are
// kept and skipped when the values are restored.

#include "Core/Persistence/Serializer.h"
#include "Core/Utilities/Color.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Polygonal/Attributes/Corner/UVCoords.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

// How an exchange value travels in a stream.
template <class U> struct CornerExchange;

template <> struct CornerExchange<Geom::Point3> {
    static void write(Core::Serializer& serializer, const Geom::Point3& value) {
        serializer.writeDouble(value.x).writeDouble(value.y).writeDouble(value.z);
    }
    static void read(Core::Serializer& serializer, Geom::Point3& value) {
        serializer.readDouble(value.x).readDouble(value.y).readDouble(value.z);
    }
};

template <> struct CornerExchange<Geom::Point4> {
    static void write(Core::Serializer& serializer, const Geom::Point4& value) {
        serializer.writeDouble(value.x).writeDouble(value.y).writeDouble(value.z).writeDouble(value.w);
    }
    static void read(Core::Serializer& serializer, Geom::Point4& value) {
        serializer.readDouble(value.x).readDouble(value.y).readDouble(value.z).readDouble(value.w);
    }
};

template <> struct CornerExchange<UVCoords> {
    static void write(Core::Serializer& serializer, const UVCoords& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, UVCoords& value) { value.read(serializer); }
};

template <> struct CornerExchange<CoreI::ColorAlpha> {
    static void write(Core::Serializer& serializer, const CoreI::ColorAlpha& value) {
        serializer.writeDouble(value.r).writeDouble(value.g).writeDouble(value.b).writeDouble(value.a);
    }
    static void read(Core::Serializer& serializer, CoreI::ColorAlpha& value) {
        serializer.readDouble(value.r).readDouble(value.g).readDouble(value.b).readDouble(value.a);
    }
};

template <class U> class CornerStaticMeshPrivate : public TessellationAttributeStaticMeshPrivate {
public:
    struct CornerEntry {
        std::int32_t polygonIndex = -1;
        bool isTriangle = false;
        std::int32_t vertexIndex = -1;
        U value{};
    };

    StaticMesh::AttributePrivate* clone(Core::CloneMap&) const override {
        auto* copy = new CornerStaticMeshPrivate;
        copy->owner = owner;
        copy->name = name;
        copy->entries = entries;
        return copy;
    }

    // Indices outside their map stay; dropped elements keep -1.
    void remapIndices(const StaticMesh::IndexMaps& maps) override {
        auto remap = [](const std::vector<std::int32_t>& map, std::int32_t& index) {
            if (index >= 0 && static_cast<std::size_t>(index) < map.size())
                index = map[static_cast<std::size_t>(index)];
        };
        for (CornerEntry& entry : entries) {
            remap(maps.vertices, entry.vertexIndex);
            remap(entry.isTriangle ? maps.triangles : maps.quadrangles, entry.polygonIndex);
        }
    }

    // The name, the entry count, then per entry the polygon index, one byte
    // for isTriangle, the vertex index and the value.
    void write(Core::Serializer& serializer) const override {
        TessellationAttributeStaticMeshPrivate::write(serializer);
        serializer.writeUInt64(entries.size());
        for (const CornerEntry& entry : entries) {
            serializer.writeInt32(entry.polygonIndex);
            serializer.writeUInt8(entry.isTriangle ? 1 : 0);
            serializer.writeInt32(entry.vertexIndex);
            CornerExchange<U>::write(serializer, entry.value);
        }
    }

    // One entry at a time: a damaged count fails when the stream runs dry.
    void read(Core::Serializer& serializer) override {
        TessellationAttributeStaticMeshPrivate::read(serializer);
        entries.clear();
        const std::uint64_t count = serializer.readListCount();
        for (std::uint64_t i = 0; i < count; ++i) {
            CornerEntry& entry = entries.emplace_back();
            std::uint8_t isTriangle = 0;
            serializer.readInt32(entry.polygonIndex);
            serializer.readUInt8(isTriangle);
            serializer.readInt32(entry.vertexIndex);
            CornerExchange<U>::read(serializer, entry.value);
            entry.isTriangle = isTriangle != 0;
        }
    }

    std::vector<CornerEntry> entries;
};

} // namespace Ormel::Polygonal
