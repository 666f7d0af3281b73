#pragma once

#include <functional>

// The hop an entry of the request path makes before it touches the network or a view, and the
// check that the layers below the entries make.
namespace MainThread {

// Whether the caller runs on the thread of the application object (the main thread).
bool isCurrent();

// Runs `task` on the main thread: at once when called there; otherwise queued on the main
// thread's event loop, to run only after the calling function has returned, so that nothing
// the task starts can call back before the call that asked for it is over.
void run(std::function<void()> task);

// Ends the process, naming the function that was called off the main thread.
[[noreturn]] void calledOffMainThread(const char* function, const char* file, int line);

// Says that the caller runs on the main thread, as every layer below the request path's
// entries does: every build stops where a call came from another thread without going
// through an entry's hop, rather than let two threads share what only the main thread guards.
// (The caller's place comes from the compiler's builtins: the clang of the fuzz build has no
// std::source_location over this standard library.)
inline void assertCurrent(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                          int line = __builtin_LINE())
{
    if (!isCurrent()) [[unlikely]]
        calledOffMainThread(function, file, line);
}

}  // namespace MainThread
