#pragma once

#include <functional>

// The hop every entry of the request path makes before it touches the network or a view.
namespace MainThread {

// Whether the caller runs on the thread of the application object (the main thread).
bool isCurrent();

// Runs `task` on the main thread: at once when called there; otherwise queued on the main
// thread's event loop, to run only after the calling function has returned, so that nothing
// the task starts can call back before the call that asked for it is over.
void run(std::function<void()> task);

}  // namespace MainThread
