#pragma once
// The interface descriptions compiled into the program, one per engine module,
// and the two stamps of the build.

#include "Core/Catalogue/CompactDescription.h"
#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include <string>

namespace Ormel::Core {

class ModuleDescList;
struct CompiledResourceTable;

// The built-in descriptions in load order: AI, Algo, CAD, Cloud, Core, Geom,
// IO, Material, Polygonal, Qualif, Raytrace, Reverse, Scenario, Scene, View,
// each under the name of its module. Packed from src/<Module>/<Module>.xml.
extern const CompiledResourceTable builtinDescriptionResources;

// The built-in descriptions pre-parsed at build time into their compact form
// (Catalogue/CompactDescription.h), one per module of the table above. The
// program that carries them registers them before the Core starts; without
// them the descriptions are parsed from their XML.
void setCompactBuiltinDescriptions(const CompactDescriptions* descriptions);

// Fills descriptionTexts with the unpacked text of every description of the
// table first, so that any description may include any other whatever their
// order; then reads each, in order, into a new built-in module of the
// catalogue (from the compact forms, when registered and the table is the
// built-in one: the XML texts stay for the includes of plug-ins and
// loadInterfaceDescription). Nothing is caught: the first failing reading ends the loading,
// the modules read before it stay in the catalogue and the failing one is
// discarded. A resource that cannot be unpacked reads as an empty text
// (Exception "Empty description file !").
void loadModuleDescriptions(ModuleDescList& catalogue, DescriptionTexts& descriptionTexts,
                            const CompiledResourceTable& descriptions = builtinDescriptionResources);

// When the program was built: "Dec 17 2026" (a blank in front of a single-digit
// day) and "HH:MM:SS".
std::string buildDate();
std::string buildTime();

} // namespace Ormel::Core
