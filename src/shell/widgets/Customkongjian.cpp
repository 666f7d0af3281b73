/*
 * Builds labels, buttons and image views in one call each. Every maker creates the widget under
 * `parent`, sets its frame, text or image, font, clipping and corner radius, and shows it only
 * when a parent is given, because showing a parentless widget would open it as a window of its
 * own.
 */
#include "shell/widgets/Customkongjian.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

Label* Customkongjian::createLableWithFrame(const QRectF& frame, const QString& text, double fontSize,
                                            const QColor& color, int numberOfLines, bool adjustsFontSizesToWidth,
                                            bool clipsToBounds, double cornerRadius, QWidget* parent)
{
    auto* label = new Label(parent);
    // toRect rounds the fractional frame to whole pixels.
    label->setGeometry(frame.toRect());
    label->setText(text);
    label->setNumberOfLines(numberOfLines);
    label->setTextColor(color);
    label->setAdjustsFontSizeToFitWidth(adjustsFontSizesToWidth);
    label->setClipsToBounds(clipsToBounds);
    label->setCornerRadius(cornerRadius);
    label->setFont(systemFont(fontSize));
    if (parent)
        label->show();
    return label;
}

Button* Customkongjian::createButtonWithFrame(const QRectF& frame, Button::Action action, int tag,
                                              const QString& imageName, const QString& title, double titleFontSize,
                                              bool adjustsFontSizesToWidth, bool masksToBounds, double cornerRadius,
                                              QWidget* parent)
{
    // The image name decides the kind: an image makes a Custom button even when a title is also
    // given, and that title is set on it as well.
    Button* button = nullptr;
    if (!imageName.isEmpty()) {
        button = new Button(Button::Kind::Custom, parent);
        button->setImage(Images::named(imageName));
        if (!title.isEmpty())
            button->setTitle(title);
    } else if (!title.isEmpty()) {
        button = new Button(Button::Kind::System, parent);
        button->setTitle(title);
    } else {
        // With neither an image nor a title no button is made, so callers must check for nullptr
        // before using the result.
        return nullptr;
    }
    // These settings follow both branches, so either kind of button gets the same font, frame,
    // tag, clipping, corners and action.
    button->setTitleFont(systemFont(titleFontSize));
    button->setAdjustsFontSizeToFitWidth(adjustsFontSizesToWidth);
    button->setGeometry(frame.toRect());
    button->setTag(tag);
    button->setClipsToBounds(masksToBounds);
    button->setCornerRadius(cornerRadius);
    button->setAction(std::move(action));
    if (parent)
        button->show();
    return button;
}

ImageView* Customkongjian::createImageViewWithFrame(const QRectF& frame, const QString& imageName,
                                                    bool userInteractionEnabled, bool masksToBounds,
                                                    double cornerRadius, QWidget* parent)
{
    auto* imageView = new ImageView(parent);
    imageView->setGeometry(frame.toRect());
    imageView->setImageNamed(imageName);
    imageView->setUserInteractionEnabled(userInteractionEnabled);
    imageView->setClipsToBounds(masksToBounds);
    imageView->setCornerRadius(cornerRadius);
    if (parent)
        imageView->show();
    return imageView;
}
