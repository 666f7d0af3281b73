/*
 * Shows a bottom sheet of saved common replies over a half-transparent backdrop, with a title, an
 * add button, the list or a hint in its place, and a cancel button. showList and showHint switch
 * between the list and the hint. A tapped reply's content goes to NextViewControllerBlock, and a
 * long-pressed reply's ID goes to PreViewControllerBlock. close() only hides the view; it is not
 * deleted here. Sizes are written for a 375 x 667 screen and scaled to the real one.
 */
#include "messages/ShowMyReplyView.h"

#include "messages/NormalTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGesture.h"
#include "platform/ui/Window.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QMouseEvent>

namespace {

// Sizes given for a 375 x 667 screen, scaled to this one.
double scaledX(double points)
{
    // Example: 120 points on a 414-wide screen become 414 * 120 / 375 = 132.48.
    return Window::screenSize().width() * points / 375;
}

double scaledY(double points)
{
    return Window::screenSize().height() * points / 667;
}

Button* makeButton(QWidget* parent, const QRectF& frame, const QString& title)
{
    auto* button = new Button(Button::Kind::Custom, parent);
    button->setGeometry(frame.toRect());
    button->setTitle(title);
    button->setTitleFont(systemFont(16));
    button->setTitleColor(Colors::labelText);
    return button;
}

}  // namespace

ShowMyReplyView::ShowMyReplyView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("replyPopup"));
    setGeometry(frame);
    const double W = Window::screenSize().width();
    const double H = Window::screenSize().height();

    // The backdrop covers the whole frame, black at alpha 128 of 255.
    auto* backdrop = new ColorView(QColor(0, 0, 0, 128), rect(), this);
    backdrop->setObjectName(QStringLiteral("replyBackdrop"));

    // The sheet is 325 scaled points tall and pinned to the screen's bottom; on a 667-high screen
    // it starts at y 342.
    auto* sheet = new ColorView(Qt::white, QRectF(0, H - scaledY(325), W, scaledY(325)).toRect(), this);
    sheet->setObjectName(QStringLiteral("replySheet"));
    m_back = sheet;

    const QRectF titleFrame((W - scaledX(120)) / 2, scaledY(17), scaledX(120), scaledY(16));
    auto* title = new Label(QStringLiteral("我的常用回复"), sheet);
    title->setGeometry(titleFrame.toRect());
    title->setFont(systemFont(16));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setTextColor(Colors::labelText);
    title->setTextAlignment(Qt::AlignCenter);

    // The add button shares the title's row, near the sheet's right edge.
    makeButton(sheet, QRectF(scaledX(328), titleFrame.top(), scaledX(40), titleFrame.height()), QStringLiteral("添加"))
        ->setAction([this] { addReply(); });

    // A 1-point line at scaled y 50 separates the title from the list.
    new ColorView(Colors::line, QRectF(0, scaledY(50), W, 1).toRect(), sheet);

    // The cancel button at scaled y 270 is 44 high, so it ends at 314 of the sheet's 325.
    Button* cancel = makeButton(sheet, QRectF(scaledX(20), scaledY(270), scaledX(335), scaledY(44)), QStringLiteral("取消"));
    cancel->setAdjustsFontSizeToFitWidth(true);
    cancel->setBackgroundImage(QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#e8e8e8")))));
    cancel->setCornerRadius(5);
    cancel->setClipsToBounds(true);
    cancel->setAction([this] { close(); });
}

ShowMyReplyView::~ShowMyReplyView()
{
    // The table's data source and delegate are cleared, so the table no longer refers back to this
    // view.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void ShowMyReplyView::showList(const QList<NormalTextModel>& replies)
{
    // The list replaces the hint, which is removed.
    m_mainArray = replies;
    if (m_hint) {
        m_hint->hide();
        m_hint->deleteLater();
        m_hint.clear();
    }
    // The table is made on the first call only; later calls show and reload it.
    if (!m_tableView) {
        const double W = Window::screenSize().width();
        auto* table = new TableView(TableView::Style::Plain, m_back);
        table->setObjectName(QStringLiteral("replyList"));
        // The table runs from just under the line, at 50.5, for 215 scaled points and ends at
        // 265.5, above the cancel button.
        table->setGeometry(QRectF(3, scaledY(50.5), W - 13, scaledY(215)).toRect());
        table->setTableFooterView(new QWidget);
        table->setDataSource(this);
        table->setDelegate(this);
        m_longPress = new LongPressGesture(table, [this] { pressedLong(); });
        // The long press fires only after kDeletePressDuration.
        m_longPress->setMinimumPressDuration(kDeletePressDuration);
        m_tableView = table;
    }
    m_tableView->show();
    m_tableView->reloadData();
}

void ShowMyReplyView::showHint()
{
    // The table is hidden, not deleted, so showList can show it again.
    if (m_tableView)
        m_tableView->hide();
    // At most one hint exists at a time.
    if (m_hint)
        return;
    const double W = Window::screenSize().width();
    auto* hint = new Label(kHint, m_back);
    hint->setObjectName(QStringLiteral("replyHint"));
    // On a 375 x 667 screen the hint sits at (22.5, 109.75) and is 330 wide and 90 high.
    hint->setGeometry(QRectF(W * 0.06, (scaledY(270) - scaledY(50.5)) / 2, W * 0.88, scaledY(90)).toRect());
    hint->setFont(systemFont(16));
    hint->setTextColor(getColor(QStringLiteral("#999999")));
    hint->setTextAlignment(Qt::AlignCenter);
    hint->setNumberOfLines(0);
    hint->show();
    m_hint = hint;
}

void ShowMyReplyView::addReply()
{
    QWidget* chatView = parentWidget();
    if (!chatView)
        return;
    // The editor covers the parent's whole area as this view's sibling, and this view then hides.
    auto* editor = new NormalTextView(chatView->rect(), chatView);
    m_addTextView = editor;
    close();
}

void ShowMyReplyView::close()
{
    hide();
}

void ShowMyReplyView::mousePressEvent(QMouseEvent* event)
{
    // A press that reaches this widget is taken and closes it.
    event->accept();
    close();
}

// ---- The list

int ShowMyReplyView::numberOfRowsInSection(TableView&, int)
{
    return int(m_mainArray.size());
}

TableViewCell* ShowMyReplyView::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto* cell = new TableViewCell(TableViewCell::Style::Default);
    Label* text = cell->textLabel();
    text->setText(m_mainArray.at(indexPath.row).content);
    text->setFont(systemFont(14));
    text->setTextColor(getColor(QStringLiteral("#999999")));
    text->setNumberOfLines(1);
    return cell;
}

void ShowMyReplyView::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Rows outside the list are ignored.
    if (indexPath.row < 0 || indexPath.row >= m_mainArray.size())
        return;
    const QString text = m_mainArray.at(indexPath.row).content;
    // An unset callback is skipped, and the sheet still closes.
    if (NextViewControllerBlock)
        NextViewControllerBlock(text);
    close();
}

void ShowMyReplyView::pressedLong()
{
    if (!m_tableView)
        return;
    const QPoint inTable = m_longPress->location();
    // The press point is mapped from table coordinates to the viewport, then to content
    // coordinates, to find the row.
    const QPointF inViewport = m_tableView->viewport()->mapFrom(m_tableView.data(), inTable);
    const auto row = m_tableView->indexPathForRowAtPoint(m_tableView->mapToContent(inViewport));
    // A press on no row, or on a row outside the list, does nothing.
    if (!row || row->row < 0 || row->row >= m_mainArray.size())
        return;
    if (PreViewControllerBlock)
        PreViewControllerBlock(m_mainArray.at(row->row).ID);
}
