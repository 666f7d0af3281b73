#include "platform/ui/BarButtonItem.h"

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

void BarButtonItem::trigger()
{
    // The action may release the screen that holds this item: keep both alive while it runs.
    const Action action = m_action;
    if (action)
        action();
}
