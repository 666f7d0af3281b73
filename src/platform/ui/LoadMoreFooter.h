#pragma once

#include "platform/ui/RefreshControl.h"

class Label;

// The load-more footer of a scroll area (a table or a scroll view): 44 points at the bottom of
// the area, above its bottom inset. Pulled up with the area scrolled to its end it shows the
// idle title (unless blank); while it loads it shows the turning frame and the refreshing
// title, unless that is hidden.
class LoadMoreFooter : public RefreshControl {
public:
    static constexpr int kHeight = 44;

    // Puts a footer on the area, or gives the one it has the new action.
    static LoadMoreFooter* attach(QAbstractScrollArea* area, Action action);
    // The footer on the area, if any.
    static LoadMoreFooter* of(const QAbstractScrollArea* area);

    QString idleTitle() const { return m_idleTitle; }
    void setIdleTitle(const QString& title);
    bool isRefreshingTitleHidden() const { return m_refreshingTitleHidden; }
    void setRefreshingTitleHidden(bool hidden);

    // The title on show now (empty when none shows).
    QString titleText() const;

    // For tests: the finger pulls the area up past its end and lets go. Returns whether the
    // footer began (not when it was busy already).
    bool simulatePullToBottom();

private:
    explicit LoadMoreFooter(QAbstractScrollArea* area, Action action);

    void stateChanged(State previous) override;
    QList<QWidget*> visibleLabels() const override;
    // Before it loads, the footer shows its title alone.
    bool showsFrame() const override { return isRefreshing(); }

    Label* m_title;
    QString m_idleTitle = QStringLiteral("上拉加载更多");
    bool m_refreshingTitleHidden = false;
};
