#include "platform/ui/BarButtonItem.h"

BarButtonItem::~BarButtonItem()
{
    if (QWidget* view = m_customView.data()) {
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(const QString& imageName, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_imageName = imageName;
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const QString& title, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = title;
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(QWidget* view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = view;
    return item;
}

void BarButtonItem::setTintColor(const QColor& color)
{
    m_tint = color;
    changed();
}

void BarButtonItem::setFont(const QFont& font)
{
    m_font = font;
    changed();
}

void BarButtonItem::changed()
{
    // The hook may run a rebuild of the bar that sets a new hook: call a copy.
    const auto hook = m_changed;
    if (hook)
        hook();
}

void BarButtonItem::trigger()
{
    // The action may release the screen that holds this item: keep both alive while it runs.
    const Action action = m_action;
    if (action)
        action();
}
