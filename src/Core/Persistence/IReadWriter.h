#pragma once
// A stream with both a reader and a writer side.

#include "Core/Persistence/IReader.h"
#include "Core/Persistence/IWriter.h"

namespace Ormel::Core {

class IReadWriter : public IReader, public IWriter {
public:
    // Both sides answer the byte order; callers of the whole object ask the
    // reader side, which holds the flag.
    using IReader::isLittleEndian;
};

} // namespace Ormel::Core
