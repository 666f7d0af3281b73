/*
 * Turns a label into one whose text can be copied: each constructor attaches a long-press gesture,
 * the press shows the shared edit menu, and the menu's one item writes the label's text to the
 * clipboard.
 */
#include "messages/UICopyLable.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGesture.h"

#include <QPointer>

UICopyLable::UICopyLable(QWidget* parent)
    : Label(parent)
{
    attachLongPress();
}

UICopyLable::UICopyLable(const QString& text, QWidget* parent)
    : Label(text, parent)
{
    attachLongPress();
}

void UICopyLable::attachLongPress()
{
    m_longPress = new LongPressGesture(this, [this] { longPressed(); });
}

void UICopyLable::longPressed()
{
    // With a parent, the menu points at the label's frame in that parent; a label without one uses
    // its own bounds.
    QWidget* superview = parentWidget() ? parentWidget() : this;
    const QRect frame = parentWidget() ? geometry() : rect();
    // The row may be rebuilt while the menu shows: the item copies only from a label that is
    // still there.
    QPointer<UICopyLable> self(this);
    EditMenu::sharedMenu(this)->showMenu({{QStringLiteral("复制"), [self] {
                                               if (self)
                                                   self->copyText();
                                           }}},
                                         superview, frame);
}

void UICopyLable::copyText()
{
    Clipboard::setString(text());
}
