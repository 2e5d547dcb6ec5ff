#pragma once
// The text of the CAD entity-reference properties: leading blanks and
// leading zeros skipped (010 is 10, never an octal 8), then a decimal id and
// nothing else. "0" and a run of zeros are the id 0.

#include <cstdint>
#include <string>

namespace Ormel::CAD {

// False when the text is not an id.
bool parseEntityReferenceId(const std::string& text, std::uint64_t& id);

} // namespace Ormel::CAD
