#include "Core/Events/Receiver.h"

namespace Ormel::Core {

void SynchronousReceiver::receive(Emitter* emitter, Emitter::IMessage* message) {
    try {
        handleMessage(emitter, message);
    } catch (...) {
        // Give back the reference the send handed over, so a failing handler
        // does not leak the message; the handler's error is the one to report.
        if (message != nullptr && message->getRefCount() > 0)
            message->decRef();
        throw;
    }
    if (message != nullptr)
        message->decRef();
}

} // namespace Ormel::Core
