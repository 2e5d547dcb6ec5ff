// The Core settings and what a change of each does.

#include "Core/Analytics/AnalyticsSettings.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/System/SystemInfo.h"

namespace Ormel::Core {

std::string OrmelCore::defaultThreadCountText() {
    return std::to_string(getProcessorCount());
}

void OrmelCore::listProperties(std::vector<PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(EnableEventManagerAsync_Tool_::handle(this, &enableEventManagerAsync_));
    list.push_back(SoftwareUpdateNotifications_Tool_::handle(this, &softwareUpdateNotifications_));
    list.push_back(ThreadCount_Tool_::handle(this, &threadCount_));
    list.push_back(EnableDebugLog_Tool_::handle(this, &enableDebugLog_));
    list.push_back(EnableUndoRedo_Tool_::handle(this, &enableUndoRedo_));
    list.push_back(EnableAnalytics_Tool_::handle(this, &enableAnalytics_));
    // Where web requests go (usage analytics, update checks) and the user
    // identity usage events carry.
    CoreWebSettings::instance().listProperties(this, list);
    // The key plug-in packages are read with (never logged).
    PluginSettings::instance().listProperties(this, list);
}

void OrmelCore::propertyChanged(const std::string& name) {
    Module::propertyChanged(name);
    if (name == "ThreadCount") {
        if (threadCount_ < 1) {
            const std::int32_t refused = threadCount_;
            threadCount_ = appliedThreadCount_;
            throw ExceptionCore("invalid ThreadCount %d: at least 1 thread is needed", "", "", 0, refused);
        }
        // Each worker is a system thread: a count in the thousands only
        // exhausts the machine.
        if (threadCount_ > kMaxThreadCount) {
            const std::int32_t refused = threadCount_;
            threadCount_ = appliedThreadCount_;
            throw ExceptionCore("invalid ThreadCount %d: at most %d threads are allowed", "", "", 0, refused,
                                kMaxThreadCount);
        }
        // The pool keeps the count even when it refuses to resize now, and so
        // does the setting.
        appliedThreadCount_ = threadCount_;
        Parallel::Pool::setThreadCount(threadCount_);
    } else if (name == "EnableDebugLog") {
        if (enableDebugLog_)
            Logger::instance().addSessionLogFileVerbose(DEBUG_LOG);
        else
            Logger::instance().removeSessionLogFileVerbose(DEBUG_LOG);
    } else if (name == "EnableUndoRedo") {
        undoRedoManager_.setEnabled(enableUndoRedo_);
    } else if (name == "EnableEventManagerAsync") {
        CoreEventManager::instance()->setAsync(enableEventManagerAsync_);
    } else if (!CoreWebSettings::instance().applyChange(name)) {
        PluginSettings::instance().applyChange(name);
    }
}

void OrmelCore::setUndoRedoStackSize(std::int32_t size) {
    undoRedoManager_.setStackSize(size);
    undoRedoStackSize_ = size;
}

} // namespace Ormel::Core
