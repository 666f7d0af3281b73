#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSubmission)

// One submission at a time: while a screen's request that changes something is being answered
// (and while the toast that ends in a push or a pop runs), further taps are ignored.
class SubmissionGate {
public:
    // True when nothing is under way; the gate is then closed until end().
    bool begin()
    {
        if (m_busy) {
            qCInfo(lcSubmission) << "a submission is under way; the tap is ignored";
            return false;
        }
        m_busy = true;
        return true;
    }
    void end() { m_busy = false; }
    bool isBusy() const { return m_busy; }

private:
    bool m_busy = false;
};
