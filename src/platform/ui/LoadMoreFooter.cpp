/*
 * Shows one centred title under a scroll area's content through RefreshControl. The title's text
 * and visibility follow the control's state. of and attach keep at most one footer among an area's
 * direct children. Every setter runs back through stateChanged, so the label is always rebuilt
 * from the current state and the labels are laid out again.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QAbstractScrollArea>

LoadMoreFooter::LoadMoreFooter(QAbstractScrollArea* area, Action action)
    : RefreshControl(area, Edge::Bottom, kHeight, std::move(action))
    , m_title(new Label(this))
{
    setObjectName("loadMoreFooter");
    m_title->setObjectName("loadMoreFooterTitle");
    m_title->setFont(boldSystemFont(14));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setTextColor(Colors::greyText);
    // Runs the state handler once by hand so the label starts with the idle text and visibility
    // instead of empty.
    stateChanged(State::Idle);
}

LoadMoreFooter* LoadMoreFooter::attach(QAbstractScrollArea* area, Action action)
{
    // An existing footer is reused with only its action swapped; its titles and state stay as they
    // were.
    if (LoadMoreFooter* footer = of(area)) {
        footer->setAction(std::move(action));
        return footer;
    }
    return new LoadMoreFooter(area, std::move(action));
}

LoadMoreFooter* LoadMoreFooter::of(const QAbstractScrollArea* area)
{
    if (!area)
        return nullptr;
    // Only direct children are searched, and the first footer found is returned.
    for (QObject* child : area->children()) {
        if (auto* footer = dynamic_cast<LoadMoreFooter*>(child))
            return footer;
    }
    return nullptr;
}

void LoadMoreFooter::setIdleTitle(const QString& title)
{
    m_idleTitle = title;
    stateChanged(state());
}

void LoadMoreFooter::setRefreshingTitleHidden(bool hidden)
{
    m_refreshingTitleHidden = hidden;
    stateChanged(state());
}

QString LoadMoreFooter::titleText() const
{
    // isVisibleTo(this) makes the answer independent of whether the area itself is on screen.
    return m_title->isVisibleTo(this) ? m_title->text() : QString();
}

bool LoadMoreFooter::simulatePullToBottom()
{
    if (isRefreshing())
        return false;
    beginRefreshing();
    return true;
}

void LoadMoreFooter::stateChanged(State)
{
    const bool busy = state() == State::Refreshing;
    m_title->setText(busy ? QStringLiteral("正在加载…") : m_idleTitle);
    // A blank idle title such as "  " trims to empty and hides the label. The refreshing text is
    // fixed, so only the hidden flag decides there.
    m_title->setVisible(busy ? !m_refreshingTitleHidden : !m_idleTitle.trimmed().isEmpty());
    layoutLabels();
}

QList<QWidget*> LoadMoreFooter::visibleLabels() const
{
    if (m_title->isVisibleTo(this))
        return {m_title};
    return {};
}
