#pragma once
// The usage events queued by the analytics recorder for its sender thread.
// Each carries the moment it was recorded (UTC, "Y-M-D h:m:s" without zero
// padding) and its event id; an end event carries the id of its start event.

#include "Core/Threads/Consumer.h"
#include "Core/Analytics/Metering.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class Metering::Event : public Producer::Product {
public:
    Event(std::string dateTime, std::string eventId)
        : dateTime(std::move(dateTime)), eventId(std::move(eventId)) {}
    virtual std::int32_t kindCode() const = 0;
    // The "event" member of the event's text.
    virtual const char* kindName() const = 0;

    const std::string dateTime;
    const std::string eventId;
};

class Metering::StartEvent final : public Metering::Event {
public:
    StartEvent(std::string dateTime, std::string eventId, std::string functionName, bool fromScript,
               std::vector<std::string> parameterNames, std::vector<std::string> parameterValues)
        : Event(std::move(dateTime), std::move(eventId)), functionName(std::move(functionName)),
          fromScript(fromScript), parameterNames(std::move(parameterNames)),
          parameterValues(std::move(parameterValues)) {}
    std::int32_t kindCode() const override { return 0; }
    const char* kindName() const override { return "fcn_start"; }

    // "module.function".
    const std::string functionName;
    const bool fromScript;
    // The journal's texts of the parameters that may leave the process.
    const std::vector<std::string> parameterNames;
    const std::vector<std::string> parameterValues;
};

class Metering::EndEvent final : public Metering::Event {
public:
    EndEvent(std::string dateTime, std::string eventId, std::string functionName, std::int32_t executionTime,
             std::vector<std::string> statisticNames, std::vector<std::string> statisticValues)
        : Event(std::move(dateTime), std::move(eventId)), functionName(std::move(functionName)),
          executionTime(executionTime), statisticNames(std::move(statisticNames)),
          statisticValues(std::move(statisticValues)) {}
    std::int32_t kindCode() const override { return 1; }
    const char* kindName() const override { return "fcn_end"; }

    const std::string functionName;
    // Milliseconds.
    const std::int32_t executionTime;
    const std::vector<std::string> statisticNames;
    const std::vector<std::string> statisticValues;
};

class Metering::EmptyProductStructureEvent final : public Metering::Event {
public:
    using Event::Event;
    std::int32_t kindCode() const override { return 5; }
    const char* kindName() const override { return "empty_ps"; }
};

class Metering::CustomEvent final : public Metering::Event {
public:
    CustomEvent(std::string dateTime, std::string eventId, std::string name, std::string data)
        : Event(std::move(dateTime), std::move(eventId)), name(std::move(name)), data(std::move(data)) {}
    std::int32_t kindCode() const override { return 6; }
    const char* kindName() const override { return "custom_evt"; }

    const std::string name;
    const std::string data;
};

} // namespace Ormel::Core
