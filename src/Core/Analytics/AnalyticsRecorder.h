#pragma once
// The usage-analytics recorder. It queues an event at the start and at the
// end of every call of a tracked scripting function, when a script pushes a
// custom event and when the product structure becomes empty; its sender
// thread ("Metering", lowest priority) turns each event into its encrypted
// text and posts it over https to the analytics host, one at a time in queue
// order. Nothing is sent while the host is empty; a failed post is logged at
// EXCEPTION and the event dropped. Callers only copy a few texts.
//
// The program has one recorder (forProcess), built once the Core has
// started, stopped by the Core's exit routine: stopping sends what is queued
// for a bounded time and drops the rest, so a slow or silent host never
// holds the end of the program.

#include "Core/Analytics/AnalyticsPayload.h"
#include "Core/Threads/Consumer.h"
#include "Core/Analytics/Metering.h"
#include "Core/Network/NetworkLibrary.h"
#include "Core/Network/WebRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {

// What the recorder reads from the running program.
class AnalyticsSource {
public:
    virtual ~AnalyticsSource() = default;

    // The product name the program started with.
    virtual std::string getProductName() const = 0;
    // Where events go ("name" or "name:port"; empty sends nothing), the key
    // that encrypts them and the certificate authorities to trust (empty:
    // the system's store).
    virtual std::string getHost() const = 0;
    virtual std::string getKey() const = 0;
    virtual std::string getCertificateAuthorityFile() const = 0;
    virtual AnalyticsIdentity getIdentity() const = 0;
    // True while a script runs (the console is not interactive).
    virtual bool isFromScript() const = 0;
};

// The Core's settings, identity and console.
class CoreAnalyticsSource : public AnalyticsSource {
public:
    std::string getProductName() const override;
    std::string getHost() const override;
    std::string getKey() const override;
    std::string getCertificateAuthorityFile() const override;
    AnalyticsIdentity getIdentity() const override;
    bool isFromScript() const override;
};

class AnalyticsRecorder final : public Metering, public Producer {
public:
    // The path of the analytics service on its host.
    static constexpr const char* SEND_PATH = "/analytics/send_event";
    // The one product that may push custom events.
    static constexpr const char* CUSTOM_EVENT_PRODUCT = "Ormel4Ovani";

    // Starts the sender thread. `timeouts` bound each post (its CA file is
    // taken from the source at each post).
    explicit AnalyticsRecorder(std::unique_ptr<AnalyticsSource> source,
                               const WebRequestOptions& timeouts = defaultTimeouts());
    // Drops what is still queued and waits for the sender thread, which ends
    // after the post under way, if any.
    ~AnalyticsRecorder() override;

    // A connection time limit of 3 s and a total one of 4 s per post.
    static WebRequestOptions defaultTimeouts();
    // The tracked scripting functions, "module.function".
    static const std::set<std::string>& getTrackedFunctions();

    std::string recordCallStart(const std::string& module, const std::string& function,
                                const std::vector<std::string>& names, const std::vector<std::string>& values,
                                const std::vector<bool>& marks) override;
    void recordCallEnd(const std::string& eventId, const std::string& module, const std::string& function,
                       std::int32_t elapsedMilliseconds, const std::vector<std::string>& statisticNames,
                       const std::vector<std::string>& statisticValues) override;
    // Throws ExceptionCore "This product is not authorized to push analytics"
    // unless the product is CUSTOM_EVENT_PRODUCT.
    static void requireCustomEventProduct(const std::string& productName);
    // requireCustomEventProduct for the source's product, then queues.
    void pushCustomEvent(const std::string& name, const std::string& data);
    void reportEmptyProductStructure();

    // Queues nothing more and lets the sender post what is queued for at most
    // `milliseconds`; then whatever is left is dropped unsent. True when
    // everything was handled in time. Only the first stop or abandon acts.
    bool stop(int milliseconds);
    // Queues and sends nothing more, without waiting (a crashing process).
    void abandon();

    // The program's recorder, built on the first call; null once the
    // program's analytics were closed (closeForProcess) or when it cannot
    // be built.
    static AnalyticsRecorder* forProcess();
    // Stops the program's recorder, if it was built, as stop(milliseconds)
    // does, or abandons it (`send` false); no recorder is built afterwards.
    static void closeForProcess(bool send, int milliseconds);

private:
    void queue(Metering::Event* event);

    std::unique_ptr<AnalyticsSource> source_;
    NetworkLibraryUser network_;
    std::unique_ptr<Metering::Sender> sender_;
    std::atomic<bool> closed_{false};
};

} // namespace Ormel::Core
