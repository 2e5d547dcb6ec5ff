#include "Core/Persistence/AfterLoadCallbacks.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>

namespace Ormel::Core {

void CallbackJob::run() {
    // Released before the call, so that a callback that throws is deleted
    // all the same.
    std::unique_ptr<AfterDeserializationCallback> callback = std::move(callback_);
    if (callback)
        callback->run();
}

void Serializer::runAfterDeserializationCallbacks() {
    if (resolver_ != nullptr)
        resolver_->resolvePending();

    // Taken out of the registry first: a callback that registers another one
    // leaves it for a later run instead of having it dropped unrun.
    std::map<int32_t, std::list<std::unique_ptr<AfterDeserializationCallback>>> registry;
    {
        ThreadLock guard(lock_);
        registry.swap(afterDeserializationCallbacks_);
    }
    size_t count = 0;
    for (const auto& [priority, callbacks] : registry)
        count += callbacks.size();

    Parallel group;
    group.deleteJobsWhenDone = true;
    group.startProgress("after deserialization callbacks",
                        static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)));
    // A priority's callbacks run together; the next priority starts once
    // they have all ended.
    for (auto& [priority, callbacks] : registry) {
        for (auto& callback : callbacks) {
            auto job = std::make_unique<CallbackJob>(std::move(callback));
            group.run(job.get()); // the group owns the job once submitted
            job.release();
        }
        group.wait();
    }
}

} // namespace Ormel::Core
