#pragma once
// The index (getThreadIndex) of the session's main thread, recorded by the Core
// start. API calls made on any other thread run with progress muted.

namespace Ormel::Core {

// -1 until an index has been recorded.
int getMainThreadIndex();
void setMainThreadIndex(int index);
// True when an index has been recorded and it is the calling thread's.
bool isMainThread();

} // namespace Ormel::Core
