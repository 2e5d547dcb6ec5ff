#pragma once
// The usage-analytics recorder as the call journal sees it: the journal hands
// each call over at its start and at its end. Which functions are tracked and
// how events are sent belong to the recorder (AnalyticsRecorder.h, whose
// events and sender thread are the nested classes declared here).

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

class Metering {
public:
    // Defined with the recorder (AnalyticsEvents.h, AnalyticsRecorder.cpp).
    class Event;
    class StartEvent;
    class EndEvent;
    class EmptyProductStructureEvent;
    class CustomEvent;
    class Sender;

    virtual ~Metering() = default;

    // The event id of a tracked call ("module.function" in the recorder's
    // list), or the empty text for an untracked one. Only the values whose
    // mark is false may leave the process.
    virtual std::string recordCallStart(const std::string& module, const std::string& function,
                                        const std::vector<std::string>& names,
                                        const std::vector<std::string>& values,
                                        const std::vector<bool>& marks) = 0;
    virtual void recordCallEnd(const std::string& eventId, const std::string& module, const std::string& function,
                               std::int32_t elapsedMilliseconds, const std::vector<std::string>& statisticNames,
                               const std::vector<std::string>& statisticValues) = 0;

    // The process's recorder (not owned; null removes it). It must outlive
    // every journal opened while it is installed.
    static void install(Metering* recorder);
    // The installed recorder. While none was ever installed, the program's
    // own recorder (AnalyticsRecorder::forProcess) once the Core has started
    // and until its exit routine stopped analytics; null otherwise.
    static Metering* getInstalled();
};

} // namespace Ormel::Core
