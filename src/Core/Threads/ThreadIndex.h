#pragma once
// Small per-thread integers for per-thread tables. A thread keeps its index for
// its whole life; indices handed back are reused, most recently released first.

namespace Ormel::Core {

// The calling thread's index (1 and up). The first call of a thread takes the
// most recently released index, or a fresh one when none is free.
int getThreadIndex();

// Hands an index back to the free-index queue for reuse by a new thread. Only
// an index whose owning thread has ended (or never asks again) may be released.
void releaseThreadIndex(int index);

} // namespace Ormel::Core
