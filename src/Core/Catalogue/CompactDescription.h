#pragma once
// A module description in a compact binary form: everything the description
// reader puts into a ModuleDesc, written once at build time from the XML and
// read back at start-up far faster than the XML can be parsed. Included
// modules are named, not copied: reading one reads the named module's own
// compact form anew into a private copy, as the XML reader does with texts.
//
// Texts and counts are length-prefixed; a reading checks every length
// against the bytes present and refuses a truncated or inconsistent form with
// ExceptionCore "Invalid compact description of %s".

#include <map>
#include <string>
#include <string_view>

namespace Ormel::Core {

class ModuleDesc;

// Module name to its compact form.
using CompactDescriptions = std::map<std::string, std::string_view>;

std::string writeCompactDescription(const ModuleDesc& module);

// Fills a module just created (as the XML reader does); every include must
// be in `descriptions`.
void readCompactDescription(std::string_view bytes, const CompactDescriptions& descriptions, ModuleDesc& module);

} // namespace Ormel::Core
