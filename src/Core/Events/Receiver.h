#pragma once
// Receivers of emitter messages. A receiver must be detached from every
// emitter before it is destroyed: emitters keep plain pointers to it.

#include "Core/Events/Emitter.h"

namespace Ormel::Core {

class Receiver {
public:
    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    virtual bool isAsynchronous() const = 0;
    // Called once per list entry for each message sent; takes over one
    // reference of a non-null message, also when it throws.
    virtual void receive(Emitter* emitter, Emitter::IMessage* message) = 0;
    virtual void attached(Emitter* emitter) {}
    virtual void detached(Emitter* emitter) {}
    virtual ~Receiver() = default;
    virtual void handleMessage(Emitter* emitter, Emitter::IMessage* message) = 0;
};

// Handles each message at once, on the sending thread.
class SynchronousReceiver : public Receiver {
public:
    bool isAsynchronous() const override { return false; }
    // Runs handleMessage, then releases the reference the send gave it (also
    // when handleMessage throws, so the message is not leaked).
    void receive(Emitter* emitter, Emitter::IMessage* message) override;
};

} // namespace Ormel::Core
