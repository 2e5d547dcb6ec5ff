#include "Core/CoreI/ProgressApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Exception.h"
#include "Core/Events/Progress.h"

#include <deque>
#include <memory>

namespace Ormel::CoreI {

namespace {

// Never destroyed: levels still open at exit must not be ended after the
// progress manager is gone.
std::deque<std::unique_ptr<Core::Progress>>& progressions() {
    static auto* stack = new std::deque<std::unique_ptr<Core::Progress>>();
    return *stack;
}

void checkNotEmpty() {
    if (progressions().empty())
        throw ExceptionCore("Progress stack is empty", "", "", 0);
}

} // namespace

void pushProgression(std::int32_t stepCount, const String& progressName) {
    journalledEntry(
        "core", "pushProgression", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addIntParameter("stepCount", stepCount, false)
                .addStringParameter("progressName", progressName, false);
        },
        [&] { progressions().push_back(std::make_unique<Core::Progress>(stepCount, progressName.str())); });
}

void popProgression() {
    journalledEntry(
        "core", "popProgression", {}, [](Core::InterfaceLogger&) {},
        [] {
            checkNotEmpty();
            progressions().pop_back();
        });
}

void stepProgression(std::int32_t stepCount) {
    journalledEntry(
        "core", "stepProgression", {},
        [&](Core::InterfaceLogger& journal) { journal.addIntParameter("stepCount", stepCount, false); },
        [&] {
            checkNotEmpty();
            progressions().back()->advance(stepCount);
        });
}

void clearProgressionStack() {
    auto& stack = progressions();
    while (!stack.empty())
        stack.pop_back();
}

std::size_t getProgressionDepth() {
    return progressions().size();
}

} // namespace Ormel::CoreI
