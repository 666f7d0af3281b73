/*
 * Stores a screen's title, title view and left and right items; every setter ends in changed(),
 * which tells the bar that shows the item to update, if that bar still exists.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/NavigationBar.h"

NavigationItem::~NavigationItem()
{
    // The bar hears of the loss before the owned title view is taken away.
    if (NavigationBar* bar = m_bar.data())
        bar->itemGone(this);
    if (QWidget* view = m_titleView.data()) {
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
}

void NavigationItem::setTitle(const QString& title)
{
    m_title = title;
    changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    // Setting the same view again must not delete it.
    if (m_titleView == view)
        return;
    if (QWidget* old = m_titleView.data()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_titleView = view;
    changed();
}

void NavigationItem::setLeftItem(std::shared_ptr<BarButtonItem> item)
{
    m_left = std::move(item);
    changed();
}

void NavigationItem::setRightItem(std::shared_ptr<BarButtonItem> item)
{
    m_right = std::move(item);
    changed();
}

void NavigationItem::changed()
{
    if (NavigationBar* bar = m_bar.data())
        bar->itemChanged(this);
}
