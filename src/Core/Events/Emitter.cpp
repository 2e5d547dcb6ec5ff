#include "Core/Events/Emitter.h"

#include <algorithm>
#include <vector>

#include "Core/Exception.h"
#include "Core/Events/Receiver.h"

namespace Ormel::Core {

namespace {

// Deletes a message that nobody holds a reference to: the sender keeps a
// message it has referenced and releases it with its own decRef.
void deleteIfUnreferenced(Emitter::IMessage* message) {
    if (message != nullptr && message->getRefCount() == 0)
        delete message;
}

} // namespace

void Emitter::IMessage::decRef() {
    if (referenceCount_ == 0)
        throw ExceptionCore("invalid call to decRef", "", "", 0);
    if (--referenceCount_ == 0)
        delete this;
}

Emitter::~Emitter() {
    detachAll();
}

void Emitter::notifyAttached(Receiver* receiver) {
    receiverAttached(receiver);
    receiver->attached(this);
}

void Emitter::notifyDetached(Receiver* receiver) {
    receiverDetached(receiver);
    receiver->detached(this);
}

void Emitter::attach(Receiver* receiver) {
    {
        ThreadLock lock(mutex_);
        receivers_.push_back(receiver);
        ++receiverCount_;
    }
    notifyAttached(receiver);
}

void Emitter::addReceiver(Receiver* receiver) {
    {
        // The test and the append share one lock so that two threads adding
        // the same receiver cannot both append it.
        ThreadLock lock(mutex_);
        if (std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end())
            return;
        receivers_.push_back(receiver);
        ++receiverCount_;
    }
    notifyAttached(receiver);
}

void Emitter::detach(Receiver* receiver, bool mustBeAttached) {
    bool found = false;
    {
        ThreadLock lock(mutex_);
        auto entry = std::find(receivers_.begin(), receivers_.end(), receiver);
        if (entry != receivers_.end()) {
            receivers_.erase(entry);
            --receiverCount_;
            found = true;
        }
    }
    if (found)
        notifyDetached(receiver);
    else if (mustBeAttached)
        throw ExceptionCore("receiver not attached", "", "", 0);
}

void Emitter::detachAll() {
    for (;;) {
        Receiver* receiver = nullptr;
        {
            ThreadLock lock(mutex_);
            if (receivers_.empty())
                return;
            receiver = receivers_.front();
            receivers_.pop_front();
            --receiverCount_;
        }
        notifyDetached(receiver);
    }
}

uint64_t Emitter::getReceiverCount() const {
    ThreadLock lock(mutex_);
    return receiverCount_;
}

void Emitter::sendMessage(IMessage* message) {
    if (isMuted()) {
        deleteIfUnreferenced(message);
        return;
    }

    // Receivers attached during the send do not get this message; receivers
    // detached during it still may.
    std::vector<Receiver*> snapshot;
    try {
        ThreadLock lock(mutex_);
        snapshot.assign(receivers_.begin(), receivers_.end());
    } catch (...) {
        deleteIfUnreferenced(message);
        throw;
    }

    const size_t count = snapshot.size();
    if (message == nullptr) {
        for (Receiver* receiver : snapshot)
            receiver->receive(this, nullptr);
        return;
    }
    if (count == 0) {
        deleteIfUnreferenced(message);
        return;
    }

    message->referenceCount_ += static_cast<int32_t>(count);
    size_t delivered = 0;
    try {
        for (; delivered < count; ++delivered)
            snapshot[delivered]->receive(this, message);
    } catch (...) {
        // The throwing receiver gave back its own reference; give back those
        // of the receivers that will not be called. When there are none the
        // message may already be gone, so it is not touched.
        const auto unreached = static_cast<int32_t>(count - delivered - 1);
        if (unreached > 0) {
            message->referenceCount_ -= unreached;
            deleteIfUnreferenced(message);
        }
        throw;
    }
}

} // namespace Ormel::Core
