#include "Core/CoreI/InteractionApi.h"

#include "Core/Logging/Console.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/ProgressApi.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Logging/Questions.h"

#include <string>
#include <vector>

namespace Ormel::CoreI {

namespace {

std::vector<std::string> texts(const StringList& list) {
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const String& text : list)
        result.push_back(text.str());
    return result;
}

} // namespace

void message(const String& msg) {
    journalledEntry(
        "core", "message", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("msg", msg, false); },
        [&] {
            Core::Console& console = Core::getConsole();
            if (console.isInteractive())
                console.printText(msg.str());
            else
                Core::Logger::instance().print(Core::INFO, "%s\n", msg.c_str());
        });
}

bool askYesNo(const String& question, bool defaultValue) {
    return journalledEntry(
        "core", "askYesNo", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("question", question, false)
                .addBoolParameter("defaultValue", defaultValue, false);
        },
        // The question is shown as it is, never used as a format.
        [&] { return Core::detail::askYesNoText(Core::getConsole(), question.str(), defaultValue); });
}

std::int32_t choose(const String& message, const StringList& values, std::int32_t defaultValue) {
    return journalledEntry(
        "core", "choose", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("message", message, false)
                .addStringListParameter("values", values, false)
                .addIntParameter("defaultValue", defaultValue, false);
        },
        [&] {
            // The default must name one of the values: it is what a script
            // gets back whenever nobody answers.
            if (defaultValue < 0 || static_cast<std::size_t>(defaultValue) >= values.size())
                throw ExceptionCore("invalid defaultValue %d: there are %d values to choose from", "", "", 0,
                                    defaultValue, static_cast<int>(values.size()));
            return static_cast<std::int32_t>(Core::askIndex(message.str(), texts(values), defaultValue));
        });
}

String askString(const String& msg, const String& defaultValue) {
    return journalledEntry(
        "core", "askString", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("msg", msg, false)
                .addStringParameter("defaultValue", defaultValue, false);
        },
        [&] { return String(Core::askString(msg.str(), defaultValue.str())); });
}

bool isInteractiveMode() {
    return journalledEntry(
        "core", "isInteractiveMode", {}, [](Core::InterfaceLogger&) {},
        [] { return Core::getConsole().isInteractive(); });
}

void setInteractiveMode(bool interactive) {
    journalledEntry(
        "core", "setInteractiveMode", {},
        [&](Core::InterfaceLogger& journal) { journal.addBoolParameter("interactive", interactive, false); },
        [&] { Core::setInteractiveMode(interactive); });
}

void executeCommand(const String& cmd) {
    journalledEntry(
        "core", "executeCommand", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("cmd", cmd, false); },
        [&] {
            Core::OrmelCore& core = *Core::OrmelCore::instance();
            std::string errorText;
            const bool succeeded = core.runScript(cmd.str(), errorText, 0);
            // Progress levels that the command left open do not outlive it.
            if (core.getScriptCallBack() != nullptr)
                clearProgressionStack();
            // A failure reported without text still fails the call.
            if (!succeeded && errorText.empty())
                errorText = "Unknown error";
            if (!errorText.empty())
                throw ExceptionCore("Command execution error : %s", "", "", 0, errorText.c_str());
        });
}

bool interruptionRequested() {
    return unjournalledEntry([] {
        const bool requested = Core::OrmelCore::instance()->isInterruptionRequested();
        if (requested)
            Core::Logger::instance().print(Core::WARNING,
                                           "Warning : Ormel process/scenario ended by user or terminated\n");
        return requested;
    });
}

} // namespace Ormel::CoreI
