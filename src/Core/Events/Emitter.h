#pragma once
// Synchronous messaging: an emitter hands a message object to each attached
// receiver on the sending thread, before the send returns. The message is
// shared by all its receivers and freed by reference counting.

#include <atomic>
#include <cstdint>
#include <list>

#include "Core/Threads/Mutex.h"

namespace Ormel::Core {

class Receiver;

class Emitter {
public:
    // Base of every message. Created by its sender with no reference; each
    // receiver that is handed the message holds one, and a sender that needs
    // the message after the send takes one of its own with incRef.
    class IMessage {
    public:
        IMessage() = default;
        IMessage(const IMessage&) = delete;
        IMessage& operator=(const IMessage&) = delete;
        virtual ~IMessage() = default;

        void incRef() { ++referenceCount_; }
        // Releases one reference and deletes the message on the last one.
        // Throws ExceptionCore when no reference is held.
        void decRef();
        int32_t getRefCount() const { return referenceCount_; }

    private:
        friend class Emitter;
        // Not atomic: a message is sent and released on one thread at a time.
        int32_t referenceCount_ = 0;
    };

    Emitter() = default;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

protected:
    // Hooks of the emitting classes, called after the receiver was added to
    // or removed from the list, outside the mutex.
    virtual void receiverAttached(Receiver* receiver) {}
    virtual void receiverDetached(Receiver* receiver) {}

public:
    // Detaches every receiver (their `detached` is called). Derived emitters
    // that want their own receiverDetached to run must detach in their own
    // destructor, since this one only sees the base hook.
    virtual ~Emitter();

    // Appends the receiver, even when already attached: it then receives
    // every message once per entry and needs one detach per entry.
    void attach(Receiver* receiver);
    // Attaches the receiver only when it is not attached yet.
    void addReceiver(Receiver* receiver);
    // Removes the first entry of the receiver. A receiver that is not attached
    // raises ExceptionCore "receiver not attached" when mustBeAttached is set.
    void detach(Receiver* receiver, bool mustBeAttached);
    void detachAll();

    // While muted, messages are dropped unsent and not kept for later.
    void mute() { muted_.store(true, std::memory_order_relaxed); }
    void unmute() { muted_.store(false, std::memory_order_relaxed); }
    bool isMuted() const { return muted_.load(std::memory_order_relaxed); }

    uint64_t getReceiverCount() const;

    // Delivers the message (null for a bare signal) to the receivers attached
    // when the send starts, in attach order. No lock is held while they run,
    // so a receiver may send again or attach and detach receivers. A message
    // nobody holds after the send is deleted. An exception from a receiver
    // reaches the caller after the references taken for the receivers it
    // kept from being called have been given back.
    void sendMessage(IMessage* message);

private:
    void notifyAttached(Receiver* receiver);
    void notifyDetached(Receiver* receiver);

    std::list<Receiver*> receivers_;
    uint64_t receiverCount_ = 0;
    std::atomic<bool> muted_{false};
    mutable Mutex mutex_;
};

} // namespace Ormel::Core
