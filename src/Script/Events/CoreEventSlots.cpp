// The connectors of the core module's four events: olm.core.add<Event>Callback
// and remove<Event>Callback, through the Core's event registry.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/Events/CoreEventManager.h"
#include "Script/Events/PythonEventSlots.h"

#include <memory>

namespace Ormel::Script::CoreEvents {

namespace {

Core::CoreEventManager& registry() {
    return *Core::CoreEventManager::instance();
}

class AtExit : public Core::AtExitCallback, public PythonEventCallable {
public:
    using PythonEventCallable::PythonEventCallable;
    void invoke(void*) override { call(std::nullopt); }
};

class ProgressChanged : public Core::ProgressChangedCallback, public PythonEventCallable {
public:
    using PythonEventCallable::PythonEventCallable;
    void invoke(int32_t percentage, void*) override { call(EventValue(std::int64_t{percentage})); }
};

class ProgressStepStart : public Core::ProgressStepStartCallback, public PythonEventCallable {
public:
    using PythonEventCallable::PythonEventCallable;
    void invoke(const std::string& stepName, void*) override { call(EventValue(stepName)); }
};

class ProgressStepFinished : public Core::ProgressStepFinishedCallback, public PythonEventCallable {
public:
    using PythonEventCallable::PythonEventCallable;
    void invoke(void*) override { call(std::nullopt); }
};

// Kept for the whole process: the registry may still call a callback while
// static objects are destroyed.
PythonEventTable& makeTable() {
    return *new PythonEventTable;
}
PythonEventTable& atExitTable = makeTable();
PythonEventTable& progressChangedTable = makeTable();
PythonEventTable& progressStepStartTable = makeTable();
PythonEventTable& progressStepFinishedTable = makeTable();

template <typename Callback, typename Add>
std::uint32_t connect(PythonEventTable& table, PyObject* callable, PyObject* userData, Add add) {
    auto callback = std::make_unique<Callback>(callable, userData);
    const std::uint32_t id = (registry().*add)(callback.get(), nullptr);
    table.keep(id, std::move(callback));
    return id;
}

} // namespace

std::uint32_t addAtExitCallback(PyObject* callable, PyObject* userData) {
    return connect<AtExit>(atExitTable, callable, userData, &Core::CoreEventManager::addAtExitCallback);
}
void removeAtExitCallback(std::uint32_t id) {
    atExitTable.remove(id, [](std::uint32_t id) { registry().removeAtExitCallback(id); });
}

std::uint32_t addProgressChangedCallback(PyObject* callable, PyObject* userData) {
    return connect<ProgressChanged>(progressChangedTable, callable, userData,
                                    &Core::CoreEventManager::addProgressChangedCallback);
}
void removeProgressChangedCallback(std::uint32_t id) {
    progressChangedTable.remove(id, [](std::uint32_t id) { registry().removeProgressChangedCallback(id); });
}

std::uint32_t addProgressStepStartCallback(PyObject* callable, PyObject* userData) {
    return connect<ProgressStepStart>(progressStepStartTable, callable, userData,
                                      &Core::CoreEventManager::addProgressStepStartCallback);
}
void removeProgressStepStartCallback(std::uint32_t id) {
    progressStepStartTable.remove(id, [](std::uint32_t id) { registry().removeProgressStepStartCallback(id); });
}

std::uint32_t addProgressStepFinishedCallback(PyObject* callable, PyObject* userData) {
    return connect<ProgressStepFinished>(progressStepFinishedTable, callable, userData,
                                         &Core::CoreEventManager::addProgressStepFinishedCallback);
}
void removeProgressStepFinishedCallback(std::uint32_t id) {
    progressStepFinishedTable.remove(id,
                                     [](std::uint32_t id) { registry().removeProgressStepFinishedCallback(id); });
}

} // namespace Ormel::Script::CoreEvents
