/*
 * Gives a scroll area's top-edge refresh control two labels, a state line and a last-updated line.
 * stateChanged rewrites both on every state change and on each hide setting. attach reuses a
 * header found among the area's children and only replaces its action.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QAbstractScrollArea>
#include <QDateTime>

namespace {
Label* makeLabel(QWidget* parent, const char* name, const QFont& font)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(Colors::greyText);
    return label;
}
}  // namespace

RefreshHeader::RefreshHeader(QAbstractScrollArea* area, Action action)
    : RefreshControl(area, Edge::Top, kHeight, std::move(action))
    , m_state(makeLabel(this, "refreshHeaderState", boldSystemFont(14)))
    , m_time(makeLabel(this, "refreshHeaderTime", boldSystemFont(12)))
{
    setObjectName("refreshHeader");
    // Fills the labels at once, since the base constructor reports no state change.
    stateChanged(State::Idle);
}

RefreshHeader* RefreshHeader::attach(QAbstractScrollArea* area, Action action)
{
    if (RefreshHeader* header = of(area)) {
        header->setAction(std::move(action));
        return header;
    }
    return new RefreshHeader(area, std::move(action));
}

RefreshHeader* RefreshHeader::of(const QAbstractScrollArea* area)
{
    if (!area)
        return nullptr;
    for (QObject* child : area->children()) {
        // The first child that is a RefreshHeader is taken as the area's header.
        if (auto* header = dynamic_cast<RefreshHeader*>(child))
            return header;
    }
    return nullptr;
}

void RefreshHeader::setStateHidden(bool hidden)
{
    m_stateHidden = hidden;
    stateChanged(state());
}

void RefreshHeader::setLastUpdatedTimeHidden(bool hidden)
{
    m_timeHidden = hidden;
    stateChanged(state());
}

QString RefreshHeader::stateText() const
{
    return m_state->text();
}

QString RefreshHeader::lastUpdatedText() const
{
    return m_time->text();
}

bool RefreshHeader::simulatePullDown()
{
    // Returns false and does nothing while a refresh runs; otherwise it starts one as a release
    // would.
    if (isRefreshing())
        return false;
    beginRefreshing();
    return true;
}

void RefreshHeader::stateChanged(State previous)
{
    // The time is taken only when a refresh ends, so the line shows the last finished refresh.
    if (previous == State::Refreshing && state() != State::Refreshing)
        m_lastUpdated = env::clock().now();
    switch (state()) {
    case State::Idle:
        m_state->setText(QStringLiteral("下拉刷新"));
        break;
    case State::Pulling:
        m_state->setText(QStringLiteral("松开即可刷新"));
        break;
    case State::Refreshing:
        m_state->setText(QStringLiteral("正在刷新…"));
        break;
    }
    // A time of zero or less means no refresh has ended yet. The time is in seconds and is shown
    // as hours and minutes.
    m_time->setText(m_lastUpdated > 0
                        ? QStringLiteral("上次更新 ")
                              + QDateTime::fromMSecsSinceEpoch(qint64(m_lastUpdated * 1000)).toString("HH:mm")
                        : QStringLiteral("尚未更新"));
    m_state->setVisible(!m_stateHidden);
    m_time->setVisible(!m_timeHidden);
    // Visibility may have changed, so the labels are laid out again over the lines that show.
    layoutLabels();
}

QList<QWidget*> RefreshHeader::visibleLabels() const
{
    QList<QWidget*> labels;
    if (!m_stateHidden)
        labels << m_state;
    if (!m_timeHidden)
        labels << m_time;
    return labels;
}
