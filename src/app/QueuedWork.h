#pragma once

// The end of the application, once its event loop has returned: the calls still queued on the
// main thread (an answer on its way to a screen, a task handed to the scheduler) are dropped
// without running, and the widgets whose deletion they left pending are deleted.
//
// Left to Qt's own clean-up, such a call is destroyed while Qt holds the lock of the event
// queue; a screen it held is released there, its view asks for a later deletion, which needs
// that same lock, and the process never ends.
namespace QueuedWork {

void dropAtExit();

}  // namespace QueuedWork
