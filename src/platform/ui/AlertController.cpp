/*
 * Builds the views of an alert (a centred box) or an action sheet (boxes along the bottom) over a
 * dimmed layer, with one button per action. orderedIndices() decides the order the buttons appear
 * in, while each button keeps the index of its action in m_actions. The layout runs in the dimmed
 * layer's resize handler, because every position depends on its size. The first tap dismisses the
 * controller and then runs that action's handler; later taps are ignored.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>

namespace {
// Alert box width. The two-button row splits it at kAlertWidth / 2 = 135: one button 135 wide, a
// hairline at x 135, and the other button 134 wide from x 136.
constexpr int kAlertWidth = 270;
constexpr int kAlertPadding = 16;
constexpr int kAlertTop = 20;
constexpr int kAlertButtonHeight = 44;
constexpr int kSheetMargin = 10;
constexpr int kSheetGap = 8;
constexpr int kSheetButtonHeight = 57;
constexpr int kSheetHeaderPadding = 14;
constexpr double kCornerRadius = 13.0;
// Black at alpha 102 of 255, about 40 percent.
const QColor kDim{0, 0, 0, 102};
const QColor kBoxColor{255, 255, 255, 245};
const QColor kSeparator{0, 0, 0, 46};

// A white rounded box with hairlines at the given heights (horizontal) or positions (vertical).
class AlertBox final : public QWidget, public PaintsBackground {
public:
    using QWidget::QWidget;

    QColor paintedBackground() const override { return kBoxColor; }

    // The y of each full-width hairline; each layout pass clears and refills it.
    std::vector<int> rows;
    // Each pair draws a vertical hairline at x from y down to the box's bottom edge.
    std::vector<std::pair<int, int>> columns;  // x, from y to the bottom

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(box, kBoxColor);
        // The hairlines are filled without antialiasing, as whole one-pixel rects.
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int y : rows)
            painter.fillRect(QRect(0, y, width(), 1), kSeparator);
        for (auto [x, top] : columns)
            painter.fillRect(QRect(x, top, 1, height() - top), kSeparator);
    }
};

// The dimmed layer over the window; it lays its box out when its size is known.
class DimView final : public QWidget, public PaintsBackground {
public:
    using QWidget::QWidget;
    // Set by buildAlert or buildActionSheet. It runs on every resize, since the box is placed
    // relative to this layer's size.
    std::function<void()> onResize;

    QColor paintedBackground() const override { return kDim; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kDim);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// An explicit title colour takes precedence over the colour that the action's style implies.
QColor actionColor(const AlertAction& action)
{
    if (action.titleColor)
        return *action.titleColor;
    return action.style == AlertAction::Style::Destructive ? Colors::destructive : Colors::systemTint;
}

// The label is hidden when its text is empty, and both layouts skip empty labels.
Label* makeText(QWidget* parent, const QString& text, const QFont& font, const QColor& color, const char* name)
{
    auto* label = new Label(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setVisible(!text.isEmpty());
    return label;
}
}  // namespace

std::shared_ptr<AlertController> AlertController::create(const QString& title, const QString& message, Style style)
{
    return std::make_shared<AlertController>(title, message, style);
}

AlertController::AlertController(const QString& title, const QString& message, Style style)
    : m_message(message)
    , m_style(style)
{
    setTitle(title);
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

void AlertController::addAction(AlertAction action)
{
    m_actions.push_back(std::move(action));
}

void AlertController::addAction(const QString& title, AlertAction::Style style, std::function<void()> handler,
                                std::optional<QColor> titleColor)
{
    addAction(AlertAction{title, style, std::move(handler), titleColor});
}

// Only the first Cancel-style action is moved; any later one keeps its place. For example, an
// alert with [OK, Cancel] gives [1, 0]; a sheet with [A, Cancel, B] gives [0, 2, 1]. The count of
// two includes the cancel action itself.
std::vector<std::size_t> AlertController::orderedIndices() const
{
    std::vector<std::size_t> ordered;
    std::optional<std::size_t> cancel;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].style == AlertAction::Style::Cancel && !cancel)
            cancel = i;
        else
            ordered.push_back(i);
    }
    if (cancel) {
        // Two actions side by side put the cancel action on the left; otherwise it comes last.
        if (m_style == Style::Alert && m_actions.size() == 2)
            ordered.insert(ordered.begin(), *cancel);
        else
            ordered.push_back(*cancel);
    }
    return ordered;
}

std::vector<AlertAction> AlertController::orderedActions() const
{
    std::vector<AlertAction> ordered;
    for (std::size_t index : orderedIndices())
        ordered.push_back(m_actions[index]);
    return ordered;
}

// m_acted makes the first valid tap the only one; an index past the end is ignored. self keeps the
// controller alive until the dismissal's completion runs the handler. Without a presenter, the
// handler runs at once.
void AlertController::tapAction(std::size_t index)
{
    if (m_acted || index >= m_actions.size())
        return;
    m_acted = true;
    auto self = shared_from_this();
    const auto handler = m_actions[index].handler;
    if (presentingViewController()) {
        dismissViewController(true, [self, handler] {
            if (handler)
                handler();
        });
    } else if (handler) {
        handler();
    }
}

void AlertController::loadView()
{
    auto* dim = new DimView;
    dim->setObjectName(m_style == Style::Alert ? "alert" : "actionSheet");
    setView(dim);
    if (m_style == Style::Alert)
        buildAlert(dim);
    else
        buildActionSheet(dim);
}

// index is the action's place in m_actions, not its place on screen, so a tap reaches the right
// handler. The pressed title is the same colour at 40 percent alpha. Cancel actions are bold, at
// 20 points in a sheet and 17 in an alert.
QWidget* AlertController::makeActionButton(QWidget* parent, const AlertAction& action, std::size_t index, bool sheet)
{
    auto* button = new Button(Button::Kind::Custom, parent);
    button->setObjectName("alertAction");
    button->setTitle(action.title);
    const QColor color = actionColor(action);
    button->setTitleColor(color);
    QColor pressed = color;
    pressed.setAlphaF(0.4f);
    button->setTitleColor(pressed, Button::Highlighted);
    const bool bold = action.style == AlertAction::Style::Cancel;
    const int size = sheet ? 20 : 17;
    button->setTitleFont(bold ? boldSystemFont(size) : systemFont(size));
    button->setAction([this, index] { tapAction(index); });
    return button;
}

// Layout example: a title 22 high and no message gives y = 20 + 22 + 4 = 46, then 66 after the
// bottom padding. Two buttons start at y 67 below the hairline at 66, so the box is 66 + 44 + 1 =
// 111 high and centred in the dimmed layer.
void AlertController::buildAlert(QWidget* dim)
{
    auto* box = new AlertBox(dim);
    box->setObjectName("alertBox");
    auto* titleLabel = makeText(box, title(), boldSystemFont(17), Qt::black, "alertTitle");
    auto* messageLabel = makeText(box, m_message, systemFont(13), Qt::black, "alertMessage");

    std::vector<QWidget*> buttons;
    for (std::size_t index : orderedIndices())
        buttons.push_back(makeActionButton(box, m_actions[index], index, false));

    static_cast<DimView*>(dim)->onResize = [dim, box, titleLabel, messageLabel, buttons] {
        const int textWidth = kAlertWidth - 2 * kAlertPadding;
        int y = kAlertTop;
        if (!titleLabel->text().isEmpty()) {
            const int h = titleLabel->sizeThatFits(textWidth).height();
            titleLabel->setGeometry(kAlertPadding, y, textWidth, h);
            y += h + 4;
        }
        if (!messageLabel->text().isEmpty()) {
            const int h = messageLabel->sizeThatFits(textWidth).height();
            messageLabel->setGeometry(kAlertPadding, y, textWidth, h);
            y += h;
        }
        y += kAlertTop;
        box->rows.clear();
        box->columns.clear();
        if (buttons.size() == 2) {
            box->rows.push_back(y);
            box->columns.push_back({kAlertWidth / 2, y});
            buttons[0]->setGeometry(0, y + 1, kAlertWidth / 2, kAlertButtonHeight);
            buttons[1]->setGeometry(kAlertWidth / 2 + 1, y + 1, kAlertWidth / 2 - 1, kAlertButtonHeight);
            y += kAlertButtonHeight + 1;
        } else {
            // Each button in the stack sits below its own hairline. With no actions, the box ends
            // after the text padding.
            for (QWidget* button : buttons) {
                box->rows.push_back(y);
                button->setGeometry(0, y + 1, kAlertWidth, kAlertButtonHeight);
                y += kAlertButtonHeight + 1;
            }
        }
        box->setGeometry((dim->width() - kAlertWidth) / 2, (dim->height() - y) / 2, kAlertWidth, y);
    };
}

// The first Cancel-style action met in the loop goes into a separate box at the bottom. All other
// actions are stacked in the group above it, with kSheetGap between the two boxes.
void AlertController::buildActionSheet(QWidget* dim)
{
    auto* group = new AlertBox(dim);
    group->setObjectName("alertBox");
    auto* titleLabel = makeText(group, title(), boldSystemFont(13), Colors::greyText, "alertTitle");
    auto* messageLabel = makeText(group, m_message, systemFont(13), Colors::greyText, "alertMessage");

    std::vector<QWidget*> buttons;
    QWidget* cancelButton = nullptr;
    AlertBox* cancelBox = nullptr;
    for (std::size_t index : orderedIndices()) {
        const AlertAction& action = m_actions[index];
        if (action.style == AlertAction::Style::Cancel && !cancelBox) {
            cancelBox = new AlertBox(dim);
            cancelButton = makeActionButton(cancelBox, action, index, true);
        } else {
            buttons.push_back(makeActionButton(group, action, index, true));
        }
    }

    static_cast<DimView*>(dim)->onResize = [dim, group, titleLabel, messageLabel, buttons, cancelBox, cancelButton] {
        // For a 375-wide layer, the boxes are 355 wide and the text is 327 wide.
        const int width = dim->width() - 2 * kSheetMargin;
        const int textWidth = width - 2 * kSheetHeaderPadding;
        int y = 0;
        const bool header = !titleLabel->text().isEmpty() || !messageLabel->text().isEmpty();
        if (header) {
            y += kSheetHeaderPadding;
            if (!titleLabel->text().isEmpty()) {
                const int h = titleLabel->sizeThatFits(textWidth).height();
                titleLabel->setGeometry(kSheetHeaderPadding, y, textWidth, h);
                y += h + 4;
            }
            if (!messageLabel->text().isEmpty()) {
                const int h = messageLabel->sizeThatFits(textWidth).height();
                messageLabel->setGeometry(kSheetHeaderPadding, y, textWidth, h);
                y += h;
            }
            y += kSheetHeaderPadding;
        }
        group->rows.clear();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Every button is preceded by a hairline, except the first one when there is no
            // header.
            if (i > 0 || header) {
                group->rows.push_back(y);
                y += 1;
            }
            buttons[i]->setGeometry(0, y, width, kSheetButtonHeight);
            y += kSheetButtonHeight;
        }
        // The boxes are placed from the bottom up. With a layer 800 high, the cancel box spans y
        // 733 to 790 and bottom becomes 790 - 57 - 8 = 725, so the group ends at y 725.
        int bottom = dim->height() - kSheetMargin;
        if (cancelBox) {
            cancelBox->setGeometry(kSheetMargin, bottom - kSheetButtonHeight, width, kSheetButtonHeight);
            cancelButton->setGeometry(0, 0, width, kSheetButtonHeight);
            bottom -= kSheetButtonHeight + kSheetGap;
        }
        group->setGeometry(kSheetMargin, bottom - y, width, y);
        // y is 0 when there is neither a header nor a non-cancel button, such as a sheet with only
        // a cancel action; the empty group is then hidden.
        group->setVisible(y > 0);
    };
}
