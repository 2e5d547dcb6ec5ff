#pragma once
// A flat picture of an occurrence sub-tree: one entry per occurrence in
// depth-first pre-order with the index of its parent entry, its name,
// visibility, material, transform and custom properties. Filled by packing
// (PackedTreeHelper) or by the scripting layer, and built back into
// occurrences by buildOccurrences.

#include "Core/Entities/PropertyValues.h"
#include "Geom/Matrix4.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Scene {

class Occurrence;

struct PackedTreeData {
    using CustomProperties = std::vector<std::pair<std::string, std::string>>;

    // Every list empty, transformMatrices holding the identity.
    PackedTreeData();

    // Appends one entry and returns its index. An exact identity transform
    // gets index 0; any other is appended (equal matrices are not shared).
    std::int32_t addEntry(Occurrence* occurrence, std::int32_t parent, Core::InheritableBool visible,
                          Mtl::Material* material, const Geom::Matrix4& transform, CustomProperties properties);
    std::size_t size() const { return occurrences.size(); }

    // Builds the entries into occurrences and returns the top one
    // (`reuseRoot` when given, else the occurrence made for the first entry
    // without a parent). An entry holding null, `reuseRoot` or an occurrence
    // of its former sub-tree (which is destroyed first) is built as a new
    // occurrence; an existing one without a parent entry hands its children,
    // values and components over to `reuseRoot`; any other existing one only
    // serves as a parent. The whole table is checked before anything
    // changes: on failure the tree is left as it was. Afterwards
    // `occurrences` holds, per entry, the occurrence that represents it.
    Occurrence* buildOccurrences(Occurrence* reuseRoot);

    std::vector<Occurrence*> occurrences;
    std::vector<std::int32_t> parents;
    std::vector<std::string> names;
    std::vector<Core::InheritableBool> visibles;
    std::vector<Mtl::Material*> materials;
    std::vector<std::int32_t> transformIndices;
    std::vector<Geom::Matrix4> transformMatrices;
    std::vector<CustomProperties> customProperties;

private:
    // Throws, changing nothing, when the table cannot be built; `rebuilt`
    // tells per entry whether it is built as a new occurrence.
    void checkBuildable(Occurrence* reuseRoot, const std::vector<bool>& rebuilt) const;
};

} // namespace Ormel::Scene
