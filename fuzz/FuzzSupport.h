#pragma once
// What the harnesses share: a private scratch folder for the run and the
// bytes of an input written to a file there.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Ormel::Fuzz {

// A folder of this process under the system temporary folder, made once.
const std::string& scratchFolder();

// Writes the bytes to `name` in the scratch folder; answers the path.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);

} // namespace Ormel::Fuzz
