/*
 * Builds a row's tick button with one image for the plain state and one for the selected state,
 * letting touches pass through to the row.
 */
#include "missions/TickButton.h"

#include "platform/ui/Images.h"

Button* TickButton::make(QWidget* parent)
{
    auto* tick = new Button(Button::Kind::Custom, parent);
    tick->setImage(Images::named(QStringLiteral("unfinished")));
    tick->setImage(Images::named(QStringLiteral("finished")), Button::Selected);
    tick->setAttribute(Qt::WA_TransparentForMouseEvents);
    return tick;
}
