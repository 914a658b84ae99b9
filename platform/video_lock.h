#pragma once
// One lock over the window system's calls that another thread may make
// while the main thread runs: the mouse cursor's watcher changes the cursor
// while the main thread is stalled, and the main thread's event pump,
// present and cursor changes take the same lock.
#include <mutex>

namespace korv::platform {

std::mutex& VideoLock();

} // namespace korv::platform
