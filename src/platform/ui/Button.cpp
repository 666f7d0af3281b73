/*
 * Draws a push button whose title, title colour, image and background image are each kept per
 * state. A lookup falls back from the current state to Selected and then to Normal. contentLayout
 * centres the image and title together, shrinking or eliding the title to fit, and paintEvent and
 * paintedText both draw on it. Clicks go through runAction to a stored callback. The style setters
 * store their value and request a repaint, plus a relayout where the size hint can change.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// With a zero gap the image and title touch; any gap applies only when both are shown.
constexpr int kImageTitleGap = 0;
// The smallest pixel size the title font shrinks to when adjusting to the width.
constexpr int kMinimumFontPixels = 6;
}

Button::Button(Kind kind, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_titleFont(systemFont(kind == Kind::System ? 15 : 18))
    , m_tint(Colors::systemTint)
{
    // The button never takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setFont(m_titleFont);
    // Every click goes through runAction, so setAction can swap the callback at any time.
    connect(this, &QAbstractButton::clicked, this, [this] { runAction(); });
}

void Button::setAction(std::function<void()> action)
{
    if (!action) {
        m_action = nullptr;
        return;
    }
    // Wraps a no-argument action in the stored signature, which receives the button.
    m_action = [action = std::move(action)](Button*) { action(); };
}

void Button::runAction()
{
    // The action may replace itself or release what holds this button.
    const Action action = m_action;
    if (action)
        action(this);
}

template <typename T>
T Button::lookup(const QMap<int, T>& values) const
{
    // A disabled or pressed button that is also selected uses its Selected entry when no entry for
    // its own state exists. If Normal is missing too, the result is a default value: empty title,
    // null pixmap or invalid colour.
    const State current = state();
    if (values.contains(current))
        return values.value(current);
    if (m_selected && current != Selected && values.contains(Selected))
        return values.value(Selected);
    return values.value(Normal);
}

Button::State Button::state() const
{
    // Precedence is disabled, then pressed, then selected.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return Highlighted;
    if (m_selected)
        return Selected;
    return Normal;
}

void Button::setTitle(const QString& title, State state)
{
    m_titles.insert(state, title);
    if (state == Normal)
        setText(title);  // the accessible text of the button
    // The title feeds sizeHint, so the layout must be told.
    updateGeometry();
    update();
}

void Button::setTitleColor(const QColor& color, State state)
{
    m_titleColors.insert(state, color);
    update();
}

void Button::setImage(const QPixmap& image, State state)
{
    m_images.insert(state, image);
    updateGeometry();
    update();
}

void Button::setBackgroundImage(const QPixmap& image, State state)
{
    m_backgrounds.insert(state, image);
    update();
}

QString Button::currentTitle() const { return lookup(m_titles); }
QPixmap Button::currentImage() const { return lookup(m_images); }
QPixmap Button::currentBackgroundImage() const { return lookup(m_backgrounds); }

QColor Button::currentTitleColor() const
{
    // Fallback order: an explicit per-state colour, then white for Custom buttons, light grey when
    // disabled, and finally the tint at 20% alpha while pressed.
    const QColor set = lookup(m_titleColors);
    if (set.isValid())
        return set;
    if (m_kind == Kind::Custom)
        return Qt::white;
    if (!isEnabled())
        return Colors::lightGrey;
    QColor tint = m_tint;
    if (isDown())
        tint.setAlphaF(0.2f);
    return tint;
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Button::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    setFont(font);
    updateGeometry();
    update();
}

void Button::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    update();
}

void Button::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void Button::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Button::setCornerRadius(double radius)
{
    // Negative radii are clamped to 0.
    m_cornerRadius = std::max(0.0, radius);
    update();
}

void Button::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

void Button::setBorder(double width, const QColor& color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    update();
}

void Button::setBorderDashes(double on, double off)
{
    m_dashOn = std::max(0.0, on);
    m_dashOff = std::max(0.0, off);
    update();
}

void Button::setImageEdgeInsets(const QMarginsF& insets)
{
    m_imageInsets = insets;
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets)
{
    m_titleInsets = insets;
    update();
}

QFont Button::effectiveTitleFont() const
{
    QFont font = m_titleFont;
    const QString title = currentTitle();
    // Shrinking happens only when it is switched on, there is a title and the button has a width.
    if (!m_adjustsFontSize || title.isEmpty() || width() <= 0)
        return font;
    const QPixmap image = currentImage();
    // The room is the button's width minus the image's width; insets are not counted.
    const double available = width() - (image.isNull() ? 0.0 : image.deviceIndependentSize().width());
    // pixelSize() is -1 for a font set in points, so the resolved size is taken from QFontInfo. An
    // 18 px title that is 120 px wide in 100 px of room loses a pixel at a time until it fits or
    // reaches 6.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (pixels > kMinimumFontPixels && QFontMetricsF(font).horizontalAdvance(title) > available) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

QSize Button::sizeHint() const
{
    const QFontMetrics metrics(m_titleFont);
    const QString title = currentTitle();
    const QSizeF image = currentImage().deviceIndependentSize();
    // Measured with the unshrunk font, ignoring insets and any shrinking to fit.
    const int width = static_cast<int>(image.width()) + (title.isEmpty() ? 0 : metrics.horizontalAdvance(title));
    const int height = std::max(static_cast<int>(image.height()), title.isEmpty() ? 0 : metrics.height());
    return {width, height};
}

Button::ContentLayout Button::contentLayout() const
{
    const QRectF bounds = rect();
    const QPixmap image = currentImage();
    const QString title = currentTitle();
    ContentLayout content;
    content.imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
    // An image larger than the bounds is scaled down keeping its aspect ratio: 40×20 in a 30×30
    // button becomes 30×15.
    if (!image.isNull()
        && (content.imageSize.width() > bounds.width() || content.imageSize.height() > bounds.height()))
        content.imageSize.scale(bounds.size(), Qt::KeepAspectRatio);
    content.font = effectiveTitleFont();
    const QFontMetricsF metrics(content.font);
    const double gap = (!image.isNull() && !title.isEmpty()) ? kImageTitleGap : 0.0;
    const double titleRoom = std::max(0.0, bounds.width() - content.imageSize.width() - gap);
    // Whatever still does not fit after shrinking is elided in the middle.
    content.shownTitle = title.isEmpty() ? QString() : metrics.elidedText(title, Qt::ElideMiddle, titleRoom);
    content.titleWidth = title.isEmpty() ? 0.0 : std::min(metrics.horizontalAdvance(content.shownTitle), titleRoom);
    // Centres image and title as one block: a 100 px button with a 20 px image and a 40 px title
    // starts at 20. Both widths are capped by the bounds, so this is never negative.
    content.left = (bounds.width() - (content.imageSize.width() + gap + content.titleWidth)) / 2.0;
    return content;
}

PaintedText Button::paintedText() const
{
    const QString title = currentTitle();
    if (title.isEmpty())
        return {};
    const ContentLayout content = contentLayout();
    // The title insets may move it past an edge of the button, which cuts it off there.
    const QFontMetricsF metrics(content.font);
    const double gap = currentImage().isNull() ? 0.0 : content.imageSize.width() + kImageTitleGap;
    // The same horizontal shift paintEvent applies for the title insets.
    const double left = content.left + gap + (m_titleInsets.left() - m_titleInsets.right()) / 2.0;
    QString shown = content.shownTitle;
    // Drops characters from the end while the title runs past the right edge, with half a pixel of
    // tolerance.
    while (!shown.isEmpty() && left + metrics.horizontalAdvance(shown) > width() + 0.5)
        shown.chop(1);
    qsizetype hidden = 0;
    // Counts leading characters that start left of the button's left edge.
    while (hidden < shown.size() && left + metrics.horizontalAdvance(shown.left(hidden)) < -0.5)
        ++hidden;
    return {title, shown.mid(hidden), content.font, currentTitleColor()};
}

QColor Button::paintedBackground() const
{
    // A visible background colour wins; otherwise the background image's centre pixel stands for
    // its colour. The result is invalid when neither is set.
    if (m_background.isValid() && m_background.alpha() > 0)
        return m_background;
    const QPixmap background = currentBackgroundImage();
    if (background.isNull())
        return {};
    const QImage picture = background.toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();

    QPainterPath rounded;
    rounded.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    if (m_background.isValid() && m_background.alpha() > 0) {
        if (m_cornerRadius > 0)
            painter.fillPath(rounded, m_background);
        else
            painter.fillRect(bounds, m_background);
    }
    // Only a rounded, clipping button clips; the background image, image and title are then cut to
    // the rounded shape.
    if (m_clips && m_cornerRadius > 0)
        painter.setClipPath(rounded);

    const QPixmap background = currentBackgroundImage();
    if (!background.isNull())
        painter.drawPixmap(bounds, background, QRectF(background.rect()));

    const QPixmap image = currentImage();
    const QString title = currentTitle();
    const ContentLayout content = contentLayout();
    const QSizeF imageSize = content.imageSize;
    const double gap = (!image.isNull() && !title.isEmpty()) ? kImageTitleGap : 0.0;
    double x = content.left;
    // What an inset rect does to a piece centred in it.
    auto shift = [](const QMarginsF& m) { return QPointF((m.left() - m.right()) / 2.0, (m.top() - m.bottom()) / 2.0); };

    if (!image.isNull()) {
        const QRectF target = QRectF(x, (bounds.height() - imageSize.height()) / 2.0, imageSize.width(), imageSize.height())
                                  .translated(shift(m_imageInsets));
        // System buttons fade their image to 20% while pressed, matching the pressed tint's alpha.
        if (m_kind == Kind::System && isDown())
            painter.setOpacity(0.2);
        painter.drawPixmap(target, image, QRectF(image.rect()));
        painter.setOpacity(1.0);
        x += imageSize.width() + gap;
    }
    if (!title.isEmpty()) {
        painter.setFont(content.font);
        painter.setPen(currentTitleColor());
        // The rect is one pixel wider than the measured title and is moved by the title insets.
        painter.drawText(QRectF(x, 0, content.titleWidth + 1, bounds.height()).translated(shift(m_titleInsets)),
                         Qt::AlignVCenter | Qt::AlignLeft, content.shownTitle);
    }
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        // The border is drawn unclipped so the rounded clip does not shave its outer half.
        painter.setClipping(false);
        const double half = m_borderWidth / 2.0;
        // Insetting by half the pen width keeps the stroke inside the bounds; the radius shrinks
        // by the same amount to follow the outer curve.
        const QRectF line = bounds.adjusted(half, half, -half, -half);
        QPen pen(m_borderColor, m_borderWidth);
        if (m_dashOn > 0 && m_dashOff > 0) {
            // Square caps lengthen each dash by half the width at both ends; the dashes are
            // drawn that long with flat ends instead (Qt counts a pattern in line widths).
            const double w = m_borderWidth;
            pen.setCapStyle(Qt::FlatCap);
            // For a 2 px border with 4 px on and 4 px off, the pattern is {3, 1} widths. That
            // gives 6 px dashes and 2 px gaps, a period of 8, as asked.
            pen.setDashPattern({(m_dashOn + w) / w, std::max(0.0, m_dashOff - w) / w});
            pen.setDashOffset(0.5);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(line, std::max(0.0, m_cornerRadius - half), std::max(0.0, m_cornerRadius - half));
    }
}

void Button::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The enabled state changes the state lookup and the colours, so a repaint is needed.
    if (event->type() == QEvent::EnabledChange)
        update();
}
