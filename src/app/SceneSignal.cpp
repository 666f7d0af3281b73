/*
 * Lets SIGUSR1 write what the window shows into a folder, by way of a socket pair. The signal
 * handler only writes a byte to the write end. A QSocketNotifier on the read end calls signalled
 * on the event loop, which drains the bytes and writes one scene per byte through SceneWriter.
 * Only one instance listens at a time, tracked by g_writeEnd, and the destructor restores the
 * signal action that was in place before.
 */
#include "app/SceneSignal.h"

#include "platform/ui/SceneWriter.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcScene, "quillora.scene")

// The write end of the listening SceneSignal's socket pair; -1 when none listens.
volatile std::sig_atomic_t g_writeEnd = -1;

void onSignal(int)
{
    // Only what is safe in a signal handler: one byte into the socket pair.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(g_writeEnd), &byte, 1);
    errno = savedErrno;
}

}  // namespace

SceneSignal::SceneSignal(const QString& folder, QWidget* window)
    : m_folder(folder)
    , m_window(window)
{
    // A second instance returns here, before storing any descriptor or touching the signal action.
    if (g_writeEnd >= 0) {
        qCWarning(lcScene) << "SIGUSR1 already writes the scene";
        return;
    }
    int ends[2];
    // Non-blocking ends mean the handler's write never blocks when the buffer is full, and
    // draining stops once the socket is empty. CLOEXEC keeps the ends out of any child process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        qCWarning(lcScene) << "no socket pair for SIGUSR1:" << strerror(errno);
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // The write end is published before the handler is installed, so the handler never fires with
    // -1 here.
    g_writeEnd = m_writeEnd;
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { signalled(); });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, &m_previous);
    qCInfo(lcScene) << "SIGUSR1 writes what the window shows into" << m_folder;
}

SceneSignal::~SceneSignal()
{
    if (m_readEnd < 0)
        return;
    ::sigaction(SIGUSR1, &m_previous, nullptr);
    // The previous action is restored before the global is cleared and the ends are closed, so the
    // handler no longer runs when the descriptors go away.
    g_writeEnd = -1;
    m_notifier.reset();
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void SceneSignal::signalled()
{
    char bytes[64];
    ssize_t count = 0;
    while (true) {
        // The loop stops on 0, or on -1 once the non-blocking socket is empty.
        const ssize_t read = ::read(m_readEnd, bytes, sizeof bytes);
        if (read <= 0)
            break;
        count += read;
    }
    // Each byte stands for one signal. Three signals, for example, give three scene files, each at
    // the next path that nextScenePath gives.
    for (ssize_t i = 0; i < count; ++i) {
        if (!m_window) {
            qCWarning(lcScene) << "no window to write down";
            return;
        }
        const QString path = SceneWriter::nextScenePath(m_folder);
        if (SceneWriter::write(m_window, path))
            qCInfo(lcScene) << "scene written to" << path;
        else
            qCWarning(lcScene) << "cannot write the scene to" << path;
    }
}
