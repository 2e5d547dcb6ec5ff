#pragma once
// The compact-form twin of a flag attribute: the flagged elements as indices
// into the static mesh's arrays, in seven lists.

#include "Polygonal/Attributes/Framework/TessellationAttribute.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class FlagAttributeStaticMeshPrivate : public TessellationAttributeStaticMeshPrivate {
public:
    FlagAttributeStaticMeshPrivate() = default;

    StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;
    // Entries of dropped elements go; an edge pair goes whole when either
    // end was dropped. Free vertices are not renumbered.
    void remapIndices(const StaticMesh::IndexMaps& maps) override;
    // The name, then the seven lists (count, int32 entries).
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // Whether the last remap changed or dropped any index.
    bool lastRemapChanged() const { return remapChanged_; }

    // The seven lists, in stream order.
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> lineVertices;
    // Two vertex indices per edge.
    std::vector<std::int32_t> edges;
    std::vector<std::int32_t> triangles;
    std::vector<std::int32_t> quadrangles;
    std::vector<std::int32_t> freeEdges;
    std::vector<std::int32_t> freeVertices;

protected:
    void copyListsTo(FlagAttributeStaticMeshPrivate& copy) const;

private:
    bool remapChanged_ = false;
};

// Index lists in a stream: a count (64-bit; 32-bit in old layouts), then the
// entries. Entries are read one at a time, so a count larger than the stream
// fails when the stream runs dry instead of reserving memory for it.
void writeIndexList(Core::Serializer& serializer, const std::vector<std::int32_t>& list);
void readIndexList(Core::Serializer& serializer, std::vector<std::int32_t>& list);

} // namespace Ormel::Polygonal
