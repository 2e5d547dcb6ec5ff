#pragma once
// Zip archives written by the engine's own writer, for tests that read them.

#include "Core/Zip/ZipArchiveWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core::Testing {

// The (entry name, content) pairs written at `path`, in order.
inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipArchiveWriter writer(path);
    writer.create();
    for (const auto& [name, content] : entries) {
        ZipFileWrite* entry = writer.openFile(name);
        entry->open();
        entry->write(content.data(), content.size());
        entry->close();
    }
    writer.close();
}

} // namespace Ormel::Core::Testing
