#pragma once
// The identity of every concrete modifier of the module, as data: its class
// name, the family base it derives from, the answers of its five flag
// operations and its progress label. Each class lands with the operation it
// implements and answers as its row says.

#include <cstdint>
#include <span>
#include <string_view>

namespace Ormel::Algo {

class Modifier;

struct ModifierCatalogueRow {
    enum Flag : std::uint8_t {
        KeepsInput = 1,
        AcceptsBRep = 2,
        AcceptsMesh = 4,
        ByInstance = 8,
        ByOccurrence = 16,
    };

    // Without the namespace for the public classes of Ormel::Algo.
    const char* className;
    const char* base;
    std::uint8_t flags;
    const char* label;
};

std::span<const ModifierCatalogueRow> modifierCatalogue();
// Null for a name of no catalogue class.
const ModifierCatalogueRow* findCatalogueRow(std::string_view className);

} // namespace Ormel::Algo
