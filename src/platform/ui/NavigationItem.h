#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class NavigationBar;

// What a screen shows in the navigation bar while it is on top of its stack: a title or a
// title view, and a left and a right item. Changes show at once.
class NavigationItem {
public:
    NavigationItem() = default;
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;
    ~NavigationItem();

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // The item owns the title view.
    QWidget* titleView() const { return m_titleView.data(); }
    void setTitleView(QWidget* view);

    std::shared_ptr<BarButtonItem> leftItem() const { return m_left; }
    void setLeftItem(std::shared_ptr<BarButtonItem> item);
    std::shared_ptr<BarButtonItem> rightItem() const { return m_right; }
    void setRightItem(std::shared_ptr<BarButtonItem> item);

private:
    friend class NavigationBar;
    void changed();

    QString m_title;
    QPointer<QWidget> m_titleView;
    std::shared_ptr<BarButtonItem> m_left;
    std::shared_ptr<BarButtonItem> m_right;
    // The bar that shows this item now, if any.
    QPointer<NavigationBar> m_bar;
};
