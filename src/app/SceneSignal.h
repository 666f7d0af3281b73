#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <csignal>
#include <memory>

class QSocketNotifier;

// Writes what a person sees on the window (SceneWriter) to <folder>/scene-<n>.json each time
// the process receives SIGUSR1 (QUILLORA_SCENE names the folder). The signal handler only
// writes a byte to a socket pair; a socket notifier reads it in the event loop, where the
// scene is written, one file per signal. One at a time in a process; the signal's previous
// handling comes back when it goes.
class SceneSignal {
public:
    SceneSignal(const QString& folder, QWidget* window);
    ~SceneSignal();
    SceneSignal(const SceneSignal&) = delete;
    SceneSignal& operator=(const SceneSignal&) = delete;

    // Whether SIGUSR1 is being listened for (not when another SceneSignal has it already, or
    // the socket pair could not be made).
    bool isListening() const { return m_readEnd >= 0; }

private:
    void signalled();

    QString m_folder;
    QPointer<QWidget> m_window;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    struct sigaction m_previous {};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
