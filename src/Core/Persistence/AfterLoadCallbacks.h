#pragma once
// Running the work that entity readers leave for after a load, once every
// entity of the stream exists (see AfterDeserializationCallback and
// Serializer::runAfterDeserializationCallbacks).

#include <memory>

#include "Core/Threads/Parallel.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

// The parallel job of one after-deserialisation callback: runs it, then
// deletes it, whether it returned or threw.
class CallbackJob : public Parallel::CallBack {
public:
    explicit CallbackJob(std::unique_ptr<AfterDeserializationCallback> callback)
        : callback_(std::move(callback)) {}

    void run() override;

private:
    std::unique_ptr<AfterDeserializationCallback> callback_;
};

} // namespace Ormel::Core
