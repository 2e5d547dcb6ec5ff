// The journalled entries of the scripting module "io": each records its call
// and parameters in the call journal, opens the undo step (exports open
// none), runs its body and hands engine errors to the script with their
// message.

#include "Core/CoreI/ApiEntry.h"
#include "Glue/IOI.h"
#include "IO/IOI/CloudFileText.h"
#include "IO/Module/OrmelIO.h"
#include "IO/Road/ImportExportRoad.h"

#include <string>
#include <string_view>
#include <vector>

namespace Ormel::IOI {

namespace {

using Journal = Core::InterfaceLogger;

constexpr CoreI::JournalFlags withoutUndoStep{true, false};

void recordPath(Journal& journal, const char* name, const CoreI::String& path) {
    journal.addStringParameter(name, path.view(), false);
}

void recordId(Journal& journal, const char* name, std::uint32_t id) {
    journal.addUIntParameter(name, id, true);
}

CoreI::List<Format> toFormatList(const std::vector<IO::FormatEntry>& entries) {
    std::vector<Format> formats;
    formats.reserve(entries.size());
    for (const IO::FormatEntry& entry : entries) {
        Format format;
        format.name = CoreI::String(entry.name);
        format.extensions = CoreI::List<CoreI::String>(entry.extensions);
        formats.push_back(std::move(format));
    }
    return CoreI::List<Format>(formats);
}

} // namespace

std::uint32_t importScene(const CoreI::String& fileName, std::uint32_t root) {
    return CoreI::journalledEntry(
        "io", "importScene", {},
        [&](Journal& journal) {
            recordPath(journal, "fileName", fileName);
            recordId(journal, "root", root);
        },
        [&] { return IO::importSceneImpl(fileName.str(), root); });
}

CoreI::List<std::uint32_t> importFiles(const CoreI::List<CoreI::String>& fileName, std::uint32_t root) {
    return CoreI::journalledEntry(
        "io", "importFiles", {},
        [&](Journal& journal) {
            std::vector<std::string_view> paths;
            for (const CoreI::String& path : fileName)
                paths.push_back(path.view());
            journal.addStringListParameter("fileName", paths, false);
            recordId(journal, "root", root);
        },
        [&] {
            std::vector<std::string> paths;
            for (const CoreI::String& path : fileName)
                paths.push_back(path.str());
            return CoreI::List<std::uint32_t>(IO::importFilesImpl(paths, root));
        });
}

std::uint32_t importPicture(const CoreI::String& filename, std::uint32_t root) {
    return CoreI::journalledEntry(
        "io", "importPicture", {},
        [&](Journal& journal) {
            recordPath(journal, "filename", filename);
            recordId(journal, "root", root);
        },
        [&] { return IO::importPictureImpl(filename.str(), root); });
}

void importDebugTessellation(const CoreI::String& filename) {
    CoreI::journalledEntry(
        "io", "importDebugTessellation", {}, [&](Journal& journal) { recordPath(journal, "filename", filename); },
        [&] { IO::importDebugTessellationImpl(filename.str()); });
}

void exportScene(const CoreI::String& fileName, std::uint32_t root) {
    CoreI::journalledEntry(
        "io", "exportScene", withoutUndoStep,
        [&](Journal& journal) {
            recordPath(journal, "fileName", fileName);
            recordId(journal, "root", root);
        },
        [&] { IO::exportSceneImpl(fileName.str(), root); });
}

void exportSelection(const CoreI::String& fileName, bool keepIntermediaryNodes) {
    CoreI::journalledEntry(
        "io", "exportSelection", withoutUndoStep,
        [&](Journal& journal) {
            recordPath(journal, "fileName", fileName);
            journal.addBoolParameter("keepIntermediaryNodes", keepIntermediaryNodes, false);
        },
        [&] { IO::exportSelectionImpl(fileName.str(), keepIntermediaryNodes); });
}

CoreI::List<Format> getImportFormats() {
    return CoreI::journalledEntry(
        "io", "getImportFormats", {}, [](Journal&) {},
        [] { return toFormatList(IO::OrmelIO::instance()->buildImportFormatList()); });
}

CoreI::List<Format> getExportFormats() {
    return CoreI::journalledEntry(
        "io", "getExportFormats", {}, [](Journal&) {},
        [] { return toFormatList(IO::OrmelIO::instance()->buildExportFormatList()); });
}

void debug(const CloudFile& cloudFile) {
    CoreI::journalledEntry(
        "io", "debug", {},
        [&](Journal& journal) {
            journal.addFormattedParameter("cloudFile", true, [&](Journal::TextStyle style) {
                return cloudFileText(cloudFile, style);
            });
        },
        [] {});
}

} // namespace Ormel::IOI
