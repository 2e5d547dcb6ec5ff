#pragma once
// Holder of the root of the progress tree. Turns the root's completion into a
// whole percentage and reports each change to the console's progress bar and
// to the Core event manager ("ProgressStepStart" when a root starts,
// "ProgressChanged", "ProgressStepFinished" when it ends).
//
// Progress is muted per thread: while a ProgressMuter lives on a thread, the
// progresses that thread creates neither become roots nor attach, and report
// nothing.

#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"

#include <cstdint>

namespace Ormel::Core {

class ProgressBase;

class ProgressManager : public Singleton<ProgressManager>, public ThreadSafe {
public:
    // Called by the progress constructors and destructors only.
    void pushProgress(ProgressBase* progress);
    void popProgress(ProgressBase* progress);
    // Recomputes the root's percentage and reports it when it changed; -1 is
    // reported on every call while there is no root.
    void refresh();

    ProgressBase* getRoot() const;
    int32_t getLastPercent() const;

    // The calling thread's mute counter: muted while above 0.
    static bool isMuted();
    static void pushMute();
    static void popMute();

    ~ProgressManager() override = default;

private:
    friend class Singleton<ProgressManager>;
    ProgressManager() = default;

    ProgressBase* root_ = nullptr;
    int32_t lastPercent_ = -1;
};

// Mutes progress on the calling thread for its lifetime.
class ProgressMuter {
public:
    ProgressMuter() { ProgressManager::pushMute(); }
    ~ProgressMuter() { ProgressManager::popMute(); }
    ProgressMuter(const ProgressMuter&) = delete;
    ProgressMuter& operator=(const ProgressMuter&) = delete;
};

} // namespace Ormel::Core
