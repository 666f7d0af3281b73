#pragma once

#include "platform/ui/RefreshControl.h"

class Label;

// The pull-down refresh of a scroll area (a table or a scroll view): 54 points at the top of
// the area, under its top inset. Beside the turning frame it shows a state text and the time
// of the last refresh, unless they are hidden.
class RefreshHeader : public RefreshControl {
public:
    static constexpr int kHeight = 54;

    // Puts a header on the area, or gives the one it has the new action.
    static RefreshHeader* attach(QAbstractScrollArea* area, Action action);
    // The header on the area, if any.
    static RefreshHeader* of(const QAbstractScrollArea* area);

    bool isStateHidden() const { return m_stateHidden; }
    void setStateHidden(bool hidden);
    bool isLastUpdatedTimeHidden() const { return m_timeHidden; }
    void setLastUpdatedTimeHidden(bool hidden);

    QString stateText() const;
    QString lastUpdatedText() const;

    // For tests: the finger pulls the area down past the header and lets go. Returns whether
    // the header began (not when it was busy already).
    bool simulatePullDown();

private:
    explicit RefreshHeader(QAbstractScrollArea* area, Action action);

    void stateChanged(State previous) override;
    QList<QWidget*> visibleLabels() const override;

    Label* m_state;
    Label* m_time;
    bool m_stateHidden = false;
    bool m_timeHidden = false;
    double m_lastUpdated = 0;  // seconds since 1970; 0 before the first refresh ended
};
