/*
 * Builds the widgets of the sign-up and password screens from a few helpers. Every panel and
 * button width comes from panelWidth, so the layout follows the screen width. Buttons get a solid
 * image made by face as their background. The code row puts a panel, a label, a field and an
 * accent button together, and countingLook switches that button's face while it counts down.
 */
#include "accounts/AccountForm.h"

#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace AccountForm {

namespace {

// One radius serves the painted fill and the mask, so the clipped area and the white area are the
// same shape.
constexpr double kPanelRadius = 7.0;

// White, rounded, and nothing of its children shows beyond the rounded edge.
class RoundedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The mask depends on the size, so it is rebuilt on every resize. The path is flattened to
        // a polygon for the region, so the mask edge is stepped while the painted edge is
        // antialiased.
        setMask(QRegion(roundedPath().toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the rounded shape is filled; the corners outside it are also masked away, so
        // nothing shows there.
        painter.fillPath(roundedPath(), Qt::white);
    }

private:
    QPainterPath roundedPath() const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kPanelRadius, kPanelRadius);
        return path;
    }
};

}  // namespace

int panelWidth()
{
    // Leaves 13 points on each side. On a 375-point-wide screen this gives 349, and a panel spans
    // x 13 to 362.
    return Window::screenSize().width() - 26;
}

QWidget* panel(QWidget* parent, double y, double height)
{
    auto* panel = new RoundedPanel(parent);
    panel->setObjectName(QStringLiteral("panel"));
    // The frame is rounded to whole pixels, so a fractional y lands on the nearest pixel.
    panel->setGeometry(QRectF(13, y, panelWidth(), height).toRect());
    return panel;
}

Label* label(QWidget* parent, const QString& text, const QRectF& frame, double fontSize, Qt::Alignment alignment)
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame.toRect());
    label->setFont(systemFont(fontSize));
    label->setTextColor(Colors::labelText);
    // Vertical centring is always added, so callers give only the horizontal part of the
    // alignment.
    label->setTextAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QWidget* divider(QWidget* parent, const QRectF& frame, const QColor& color)
{
    return colouredView(parent, frame, color);
}

TextField* field(QWidget* parent, const QRectF& frame, const QString& objectName)
{
    auto* field = new TextField(parent);
    field->setObjectName(objectName);
    field->setGeometry(frame.toRect());
    return field;
}

QPixmap face(const QColor& color)
{
    // The colour is drawn once at the panel width by 40 high, and the button stretches it to its
    // own frame.
    return QPixmap::fromImage(imageWithColor(color, QSizeF(panelWidth(), 40)));
}

Button* accentButton(QWidget* parent, const QRectF& frame, const QString& title, double fontSize,
                     double cornerRadius)
{
    auto* button = new Button(Button::Kind::Custom, parent);
    button->setGeometry(frame.toRect());
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(systemFont(fontSize));
    button->setBackgroundImage(face(Colors::accent));
    // A radius of zero or less leaves the button square and unclipped.
    if (cornerRadius > 0) {
        button->setCornerRadius(cornerRadius);
        button->setClipsToBounds(true);
    }
    return button;
}

CodeRow codeRow(QWidget* parent, double y)
{
    CodeRow row;
    row.panel = panel(parent, y, 50);
    label(row.panel, QStringLiteral("验证码"), QRectF(10, 10, 50, 30), 15, Qt::AlignLeft);
    row.field = field(row.panel, QRectF(70, 0, 100, 50), QStringLiteral("identifyingCodeT"));
    // The button takes the last 100 points, so its right edge meets the panel's right edge. The
    // field spans x 70 to 170 and the label spans x 10 to 60, on the left.
    row.button = accentButton(row.panel, QRectF(panelWidth() - 100, 0, 100, 50), QStringLiteral("获取验证码"), 15, 0);
    row.button->setObjectName(QStringLiteral("getidentifyingCode"));
    return row;
}

CodeButtonCountdown::Look countingLook()
{
    // The returned function is called with counting true while the countdown runs and false when
    // it ends, which restores the accent face.
    return [](Button* button, bool counting) {
        button->setBackgroundImage(face(counting ? QColor(0xaa, 0xaa, 0xaa) : Colors::accent));
    };
}

}  // namespace AccountForm
