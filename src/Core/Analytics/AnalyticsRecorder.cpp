#include "Core/Analytics/AnalyticsRecorder.h"

#include "Core/Analytics/AnalyticsEvents.h"
#include "Core/Analytics/AnalyticsSettings.h"
#include "Core/Threads/Condition.h"
#include "Core/Utilities/Date.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Core/Logging/Questions.h"
#include "Core/System/SystemInfo.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace Ormel::Core {

// The sender thread: builds, encrypts and posts one event at a time.
class Metering::Sender final : public Consumer {
public:
    Sender(const AnalyticsSource& source, const WebRequestOptions& timeouts)
        : Consumer("Metering", true), source_(source), timeouts_(timeouts) {}

    // The thread must be gone before this object's members: it ends after
    // the post under way, dropping everything else.
    ~Sender() override {
        abandon();
        if (isRunning()) {
            push(nullptr);
            join();
        }
    }

    int run() override {
        const int result = Consumer::run();
        ThreadLock lock(endMutex_);
        ended_ = true;
        endedCondition_.broadcast();
        return result;
    }

    void consume(Producer::Product* product) override {
        if (abandoned_.load(std::memory_order_acquire))
            return;
        const auto* event = dynamic_cast<const Metering::Event*>(product);
        if (event == nullptr)
            return;
        try {
            post(*event);
        } catch (const Exception& error) {
            printException("%s\n", error.getMessage().c_str());
        } catch (const std::exception& error) {
            printException("%s\n", error.what());
        } catch (...) {
            // A failed event is dropped; the sender goes on.
        }
    }

    // True when the thread ended within `milliseconds`.
    bool waitForEnd(int milliseconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        ThreadLock lock(endMutex_);
        while (!ended_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // A wait of 0 would have no limit.
            endedCondition_.wait(endMutex_, static_cast<int>(std::max<long long>(1, left.count())));
        }
        return true;
    }

    void abandon() { abandoned_.store(true, std::memory_order_release); }

private:
    void post(const Metering::Event& event) {
        const std::string host = source_.getHost();
        if (host.empty())
            return;
        if (!isValidWebHost(host))
            throw ExceptionCore("invalid analytics host '%s'", "", "", 0, host.c_str());
        const std::string key = source_.getKey();
        const std::string message = writeEventMessage(writeEventText(event, source_.getIdentity(), key), key);
        WebRequestOptions options = timeouts_;
        options.caFile = source_.getCertificateAuthorityFile();
        WebRequestContext request;
        sendWebRequest(request, "https://" + host + AnalyticsRecorder::SEND_PATH, message, false,
                       {"Content-Type: application/json"}, options);
    }

    const AnalyticsSource& source_;
    const WebRequestOptions timeouts_;
    std::atomic<bool> abandoned_{false};
    Mutex endMutex_;
    Condition endedCondition_;
    bool ended_ = false;
};

// ------------------------------------------------------------ source

std::string CoreAnalyticsSource::getProductName() const {
    return OrmelCore::instance()->getProductName();
}

std::string CoreAnalyticsSource::getHost() const {
    return CoreWebSettings::instance().get().analyticsHost;
}

std::string CoreAnalyticsSource::getKey() const {
    return CoreWebSettings::instance().get().analyticsKey;
}

std::string CoreAnalyticsSource::getCertificateAuthorityFile() const {
    return CoreWebSettings::instance().get().certificateAuthorityFile;
}

AnalyticsIdentity CoreAnalyticsSource::getIdentity() const {
    OrmelCore* core = OrmelCore::instance();
    const WebSettings settings = CoreWebSettings::instance().get();
    AnalyticsIdentity identity;
    identity.product = core->getProductName();
    const std::string edition = core->getCustomVersionTag();
    if (!edition.empty())
        identity.product += "[" + edition + "]";
    identity.productVersion = core->getVersion();
    identity.sessionId = core->getSessionId();
    identity.userName = settings.userName;
    identity.userCompany = settings.userCompany;
    identity.userEmail = settings.userEmail;
    return identity;
}

bool CoreAnalyticsSource::isFromScript() const {
    return !getConsole().isInteractive();
}

// ---------------------------------------------------------- recorder

AnalyticsRecorder::AnalyticsRecorder(std::unique_ptr<AnalyticsSource> source, const WebRequestOptions& timeouts)
    : source_(std::move(source)), sender_(std::make_unique<Metering::Sender>(*source_, timeouts)) {
    setConsumer(sender_.get());
    sender_->start();
    sender_->setPriority(2);
}

AnalyticsRecorder::~AnalyticsRecorder() {
    closed_.store(true, std::memory_order_release);
    sender_.reset();
}

WebRequestOptions AnalyticsRecorder::defaultTimeouts() {
    WebRequestOptions options;
    options.connectTimeoutMs = 3000;
    options.totalTimeoutMs = 4000;
    return options;
}

const std::set<std::string>& AnalyticsRecorder::getTrackedFunctions() {
    static const std::set<std::string> tracked = {
        "io.importScene",
        "io.importFiles",
        "io.importSceneNoScript",
        "io.exportScene",
        "io.exportSceneNoScript",
        "io.exportSelection",
        "io.exportSelectionNoScript",
        "core.resetSession",
        "core.load",
        "core.save",
        "algo.repairCAD",
        "algo.tessellate",
        "algo.retessellate",
        "algo.repairMesh",
        "algo.orient",
        "algo.smartOrient",
        "algo.deletePatches",
        "algo.removeHoles",
        "algo.decimate",
        "algo.decimateTarget",
        "algo.hiddenRemoval",
        "algo.smartHiddenRemoval",
        "algo.proxyMesh",
        "algo.bakeMaps",
        "algo.decimatePointCloud",
        "algo.voxelizePointCloud",
        "algo.mapUVOnAABB",
        "algo.automaticUVMapping",
        "algo.replaceBy",
        "scene.mergeParts",
        "scene.mergeByTreeLevel",
        "scene.resetTransform",
        "scenario.generatePhantomMesh",
        "scenario.runGenericProcess",
        "scenario.generateLODChain",
    };
    return tracked;
}

std::string AnalyticsRecorder::recordCallStart(const std::string& module, const std::string& function,
                                               const std::vector<std::string>& names,
                                               const std::vector<std::string>& values,
                                               const std::vector<bool>& marks) {
    if (closed_.load(std::memory_order_acquire))
        return {};
    std::string name = module + "." + function;
    if (getTrackedFunctions().count(name) == 0)
        return {};
    // A marked value, and one whose mark is missing, never leaves the process.
    std::vector<std::string> sentNames;
    std::vector<std::string> sentValues;
    const std::size_t count = std::min({names.size(), values.size(), marks.size()});
    for (std::size_t i = 0; i < count; ++i) {
        if (marks[i])
            continue;
        sentNames.push_back(names[i]);
        sentValues.push_back(values[i]);
    }
    try {
        std::string id = generateUuid();
        queue(new StartEvent(getDateTimeString(false), id, std::move(name), source_->isFromScript(),
                             std::move(sentNames), std::move(sentValues)));
        return id;
    } catch (const Exception& error) {
        // Usage analytics never make a call fail.
        printException("%s\n", error.getMessage().c_str());
        return {};
    }
}

void AnalyticsRecorder::recordCallEnd(const std::string& eventId, const std::string& module,
                                      const std::string& function, std::int32_t elapsedMilliseconds,
                                      const std::vector<std::string>& statisticNames,
                                      const std::vector<std::string>& statisticValues) {
    if (eventId.empty() || closed_.load(std::memory_order_acquire))
        return;
    queue(new EndEvent(getDateTimeString(false), eventId, module + "." + function, elapsedMilliseconds,
                       statisticNames, statisticValues));
}

void AnalyticsRecorder::requireCustomEventProduct(const std::string& productName) {
    if (productName != CUSTOM_EVENT_PRODUCT)
        throw ExceptionCore("This product is not authorized to push analytics", "", "", 0);
}

void AnalyticsRecorder::pushCustomEvent(const std::string& name, const std::string& data) {
    requireCustomEventProduct(source_->getProductName());
    if (closed_.load(std::memory_order_acquire))
        return;
    queue(new CustomEvent(getDateTimeString(false), generateUuid(), name, data));
}

void AnalyticsRecorder::reportEmptyProductStructure() {
    if (closed_.load(std::memory_order_acquire))
        return;
    queue(new EmptyProductStructureEvent(getDateTimeString(false), generateUuid()));
}

void AnalyticsRecorder::queue(Metering::Event* event) {
    std::unique_ptr<Metering::Event> owned(event);
    if (closed_.load(std::memory_order_acquire))
        return;
    produce(owned.get());
    owned.release();
}

bool AnalyticsRecorder::stop(int milliseconds) {
    if (closed_.exchange(true, std::memory_order_acq_rel))
        return false;
    sender_->push(nullptr);
    if (sender_->waitForEnd(milliseconds)) {
        sender_->join();
        return true;
    }
    sender_->abandon();
    return false;
}

void AnalyticsRecorder::abandon() {
    closed_.store(true, std::memory_order_release);
    sender_->abandon();
}

// ----------------------------------------------------- the program's

namespace {

struct ProcessRecorder {
    Mutex mutex;
    std::atomic<AnalyticsRecorder*> recorder{nullptr};
    bool closed = false;
};

// Never destroyed: the program ends through quick_exit, and exit code may
// still reach it.
ProcessRecorder& processRecorder() {
    static ProcessRecorder* const process = new ProcessRecorder();
    return *process;
}

} // namespace

AnalyticsRecorder* AnalyticsRecorder::forProcess() {
    ProcessRecorder& process = processRecorder();
    if (AnalyticsRecorder* recorder = process.recorder.load(std::memory_order_acquire))
        return recorder;
    ThreadLock lock(process.mutex);
    if (AnalyticsRecorder* recorder = process.recorder.load(std::memory_order_acquire))
        return recorder;
    if (process.closed)
        return nullptr;
    try {
        auto* recorder = new AnalyticsRecorder(std::make_unique<CoreAnalyticsSource>());
        process.recorder.store(recorder, std::memory_order_release);
        return recorder;
    } catch (const Exception& error) {
        // Without its thread the program runs on, without usage analytics.
        printException("%s\n", error.getMessage().c_str());
        process.closed = true;
        return nullptr;
    }
}

void AnalyticsRecorder::closeForProcess(bool send, int milliseconds) {
    ProcessRecorder& process = processRecorder();
    AnalyticsRecorder* recorder = nullptr;
    {
        ThreadLock lock(process.mutex);
        process.closed = true;
        recorder = process.recorder.load(std::memory_order_acquire);
    }
    if (recorder == nullptr)
        return;
    if (send)
        recorder->stop(milliseconds);
    else
        recorder->abandon();
}

} // namespace Ormel::Core
