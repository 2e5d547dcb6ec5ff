// Conversion of project files older than the oldest directly readable format
// by the external migration tool. The tool always writes a new file; the
// original is replaced only when the tool succeeded, and a copy of it is kept
// beside it as "<path>.bak".

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Logging/Questions.h"
#include "Core/System/ChildProcess.h"
#include "Core/System/Paths.h"

#include <cstdio>
#include <unistd.h>

namespace Ormel::Core {

std::string OrmelFile::getMigrationToolPath() const {
    return OrmelCore::instance()->getInstallDirectory() + "/olmmigrationtool";
}

bool OrmelFile::migrate(const std::string& source, const std::string& destination) {
    const std::string output = destination + "." + std::to_string(static_cast<long>(getpid())) + ".upgrading";
    struct RemoveOutput {
        const std::string& path;
        ~RemoveOutput() { std::remove(path.c_str()); }
    } removeOutput{output};

    const std::int32_t exitCode =
        runProcess(getMigrationToolPath(), {OrmelCore::instance()->getProductName(), source, output}, true, false, "");
    if (exitCode != 0 || !fileExists(output))
        throw ExceptionCore("Format upgrade failed", "", "", 0);
    std::int32_t version = 0;
    try {
        version = readFormatVersionOf(output);
    } catch (const Exception&) {
        throw ExceptionCore("Format upgrade failed", "", "", 0);
    }
    if (version > currentFormatVersion)
        throw ExceptionCore("Format upgrade failed", "", "", 0);
    if (version < oldestReadableFormatVersion)
        return false;

    if (destination == source || fileExists(destination))
        copyFile(destination, destination + ".bak");
    if (std::rename(output.c_str(), destination.c_str()) != 0)
        throw ExceptionCore("Format upgrade failed", "", "", 0);
    return true;
}

void OrmelFile::upgradeFormat() {
    const int answer = askChoice(
        "This Ormel file needs to be upgraded in a newer version. Overwrite existing file ?\nClick Cancel to abort the opening.",
        {"Yes", "Create New File", "Cancel"}, 0);
    if (answer == 2)
        throw ExceptionCancelRead();
    const std::string source = path_;
    std::string destination = source;
    if (answer == 1) {
        const std::string proposed = getDirectory() + "/" + getFileName(true) + "_upgraded.olm";
        destination = askPath("Please, select a new file path", proposed, "Ormel files(*.olm)");
        if (destination.empty())
            throw ExceptionCancelRead();
    }
    // A tool that leaves an old file gets one more chance before the upgrade
    // is given up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (migrate(source, destination)) {
            path_ = destination;
            return;
        }
        printWarning("the migration tool left a file of an old format version\n");
    }
    throw ExceptionCore("Format upgrade failed", "", "", 0);
}

} // namespace Ormel::Core
