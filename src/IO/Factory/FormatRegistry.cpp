#include "IO/Factory/FormatRegistry.h"

#include "Core/Threads/Mutex.h"
#include "IO/Module/ExceptionIO.h"

#include <map>

namespace Ormel::IO {

namespace {

struct OwnFormatTable {
    Core::Mutex mutex;
    std::map<std::string, FormatCreator> creators;
};

OwnFormatTable& ownFormatTable() {
    static OwnFormatTable* const table = new OwnFormatTable();
    return *table;
}

} // namespace

void registerOwnFormat(const std::string& className, FormatCreator creator) {
    OwnFormatTable& table = ownFormatTable();
    Core::ThreadLock lock(table.mutex);
    table.creators[className] = std::move(creator);
}

bool hasOwnFormat(const std::string& className) {
    OwnFormatTable& table = ownFormatTable();
    Core::ThreadLock lock(table.mutex);
    return table.creators.count(className) != 0;
}

IOFile* createOwnFormat(const std::string& className, bool binary) {
    FormatCreator creator;
    {
        OwnFormatTable& table = ownFormatTable();
        Core::ThreadLock lock(table.mutex);
        const auto found = table.creators.find(className);
        if (found == table.creators.end())
            throw ExceptionIO("File format not available in this build: %s", "", "", 0, className.c_str());
        creator = found->second;
    }
    return creator(binary);
}

} // namespace Ormel::IO
