#include "Core/CoreI/SessionApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/CoreInstance.h"
#include "Core/CoreI/PropertyText.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Core/Events/Progress.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Logging/Questions.h"
#include "Core/System/Directories.h"
#include "Core/Undo/UndoRedoManager.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Ormel::CoreI {

namespace {

constexpr std::string_view projectExtension = ".olm";


std::string projectPath(std::string_view fileName) {
    std::string path(fileName);
    if (!path.ends_with(projectExtension))
        path += projectExtension;
    return path;
}

// Everything before the last separator, "." when there is none.
std::string folderOf(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash);
}

void saveSession(const String& fileName) {
    const std::string path = projectPath(fileName.view());
    Core::createDirectory(folderOf(path), false);
    Core::OrmelFile(path).save();
    core().setSessionFile(fileName.str());
    if (Core::InterfaceLogger* journal = Core::InterfaceLogger::current())
        journal->addStatistic("fileName", path);
}

void loadSession(const String& fileName) {
    const bool undoRedo = core().isUndoRedoEnabled();
    Core::Progress progress(undoRedo ? 2 : 1, "");
    Core::OrmelFile(fileName.str()).load();
    progress.advance();
    if (undoRedo) {
        // Carries out a clear of the history that the reading asked for; an
        // empty step leaves no trace.
        Core::ScopedUndoRedoStep step(core().getUndoRedoManager(), "", true);
        (void)step;
        progress.advance();
    }
}

void requireInteractive(const char* message) {
    if (!Core::getConsole().isInteractive())
        throw ExceptionCore("%s", "", "", 0, message);
}

// The step opened by startUndoRedoStep, until endUndoRedoStep.
Core::Mutex explicitStepMutex;
Core::UndoRedoStep* explicitStep = nullptr;
bool explicitStepOpen = false;

} // namespace

void save(const String& fileName) {
    journalledEntry(
        "core", "save", {.noUndoStep = true},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] { saveSession(fileName); });
}

void saveNoScript(const String& fileName) {
    journalledEntry(
        "core", "saveNoScript", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] { saveSession(fileName); });
}

void load(const String& fileName) {
    journalledEntry(
        "core", "load", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] { loadSession(fileName); });
}

void loadNoScript(const String& fileName) {
    journalledEntry(
        "core", "loadNoScript", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] { loadSession(fileName); });
}

void resetSession() {
    journalledEntry(
        "core", "resetSession", {.noUndoStep = true}, [](Core::InterfaceLogger&) {},
        [] {
            if (!Core::askYesNo("%s", true, "Are you sure you want to reset the session ?\n"))
                return;
            core().resetSession(true);
            core().setSessionFile("");
        });
}

bool unsavedUserChanges() {
    return journalledEntry(
        "core", "unsavedUserChanges", {}, [](Core::InterfaceLogger&) {}, [] { return core().isModified(); });
}

void undo(std::uint32_t count) {
    journalledEntry(
        "core", "undo", {.noUndoStep = true},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("count", count, false); },
        [&] {
            requireInteractive("It is not possible to undo actions in non interactive mode");
            core().getUndoRedoManager().undo(count);
        });
}

void redo(std::uint32_t count) {
    journalledEntry(
        "core", "redo", {.noUndoStep = true},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("count", count, false); },
        [&] {
            requireInteractive("It is not possible to redo actions in non interactive mode");
            core().getUndoRedoManager().redo(count);
        });
}

void toggleUndoRedo() {
    journalledEntry(
        "core", "toggleUndoRedo", {.noUndoStep = true}, [](Core::InterfaceLogger&) {},
        [] { Core::setPropertyText(core(), "EnableUndoRedo", core().isUndoRedoEnabled() ? "False" : "True"); });
}

void clearUndoRedo() {
    journalledEntry(
        "core", "clearUndoRedo", {.noUndoStep = true}, [](Core::InterfaceLogger&) {},
        [] {
            Core::UndoRedoManager& manager = core().getUndoRedoManager();
            manager.setEnabled(false);
            manager.setEnabled(core().isUndoRedoEnabled());
        });
}

// Neither call opens a journal step: the journal's own step would be the open
// one, and the step asked for could never begin.
void startUndoRedoStep(const String& name) {
    journalledEntry(
        "core", "startUndoRedoStep", {.noUndoStep = true},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("name", name, false); },
        [&] {
            Core::ThreadLock lock(explicitStepMutex);
            if (explicitStepOpen)
                throw ExceptionCore("an undo step is already open", "", "", 0);
            explicitStep = core().getUndoRedoManager().beginStep(name.str());
            explicitStepOpen = true;
        });
}

void endUndoRedoStep() {
    journalledEntry(
        "core", "endUndoRedoStep", {.noUndoStep = true}, [](Core::InterfaceLogger&) {},
        [] {
            Core::ThreadLock lock(explicitStepMutex);
            Core::UndoRedoStep* step = explicitStep;
            explicitStep = nullptr;
            explicitStepOpen = false;
            // A null step still carries out a clear requested meanwhile.
            core().getUndoRedoManager().endStep(step, false);
        });
}

} // namespace Ormel::CoreI
