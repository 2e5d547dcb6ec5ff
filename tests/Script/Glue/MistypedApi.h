#pragma once
// The hand-written declaration of the Mistyped module's entry: its parameter
// is a text where the description says Int.

#include <string>

namespace Ormel::MistypedI {

void scale(const std::string& factor);

} // namespace Ormel::MistypedI
