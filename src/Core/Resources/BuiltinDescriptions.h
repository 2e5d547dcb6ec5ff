#pragma once
// The interface descriptions compiled into the program, one per engine module,
// and the two stamps of the build.

#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include <string>

namespace Ormel::Core {

class ModuleDescList;
struct CompiledResourceTable;

// The built-in descriptions in load order: AI, Algo, CAD, Cloud, Core, Geom,
// IO, Material, Polygonal, Qualif, Raytrace, Reverse, Scenario, Scene, View,
// each under the name of its module. Packed from src/<Module>/<Module>.xml.
extern const CompiledResourceTable builtinDescriptionResources;

// Fills descriptionTexts with the unpacked text of every description of the
// table first, so that any description may include any other whatever their
// order; then reads each, in order, into a new built-in module of the
// catalogue. Nothing is caught: the first failing reading ends the loading,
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
