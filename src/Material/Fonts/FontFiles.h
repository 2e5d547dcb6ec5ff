#pragma once
// Where a font that is not compiled in is looked for: the installation's
// "resource/Font" folder, then the font files the system's font
// configuration lists.

#include <string>
#include <vector>

namespace Ormel::Mtl {

// The file of the font `name`: in `installFolder` (listed; its listing
// error propagates) a file whose stem is the name, or the name without
// blanks; then, among `systemFiles` (paths, in the order given), one whose
// stem is the name, whose stem without blanks begins the name, or equals the
// name without blanks. The name itself when nothing matches. An empty stem
// matches nothing.
std::string findFontFile(const std::string& name, const std::string& installFolder,
                         const std::vector<std::string>& systemFiles);

// The font files fontconfig knows, sorted; empty when it cannot be asked.
std::vector<std::string> listSystemFontFiles();

} // namespace Ormel::Mtl
