/*
 * Shows short timed messages as child widgets of a window. Each show function goes through
 * present, which builds the box, sizes it over the chosen view, places it in the window's overlay
 * layer and arms a scheduler timer that calls dismiss. When the view is not the host itself, the
 * toast watches the view through an event filter, and showWithView lays it out again and shows or
 * hides it along with that view. dismiss is the one way out: it marks the toast, stops the timer,
 * hides it, schedules its deletion and runs the completion.
 */
#include "platform/ui/Toast.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kMargin = 20;          // inside the box, around its content
constexpr int kOuterMargin = 20;     // between the box and the edges of the view
constexpr int kImageGap = 8;
constexpr double kCornerRadius = 5.0;
const QColor kBoxColor{0, 0, 0, 204};

// Where overlays go: the window holding the view, else the view's own top-level widget.
QWidget* overlayHost(QWidget* view)
{
    if (view) {
        if (auto* window = dynamic_cast<Window*>(view->window()))
            return window;
        // A top-level widget that is not a Window still hosts the toast, as a plain child shown
        // over its content.
        return view->window();
    }
    // With no view the key window hosts the toast; if there is none, present returns null and
    // shows nothing.
    return Window::keyWindow();
}
}  // namespace

Toast* Toast::showText(QWidget* view, const QString& text, double seconds, std::function<void()> completion)
{
    return present(view, {}, text, seconds, std::move(completion));
}

Toast* Toast::showTextAt(QWidget* view, const QString& text, int yOffset, double seconds,
                         std::function<void()> completion)
{
    return present(view, {}, text, seconds, std::move(completion), yOffset);
}

Toast* Toast::showImage(QWidget* view, const QPixmap& image, const QString& text, double seconds,
                        std::function<void()> completion)
{
    return present(view, image, text, seconds, std::move(completion));
}

Toast* Toast::present(QWidget* view, const QPixmap& image, const QString& text, double seconds,
                      std::function<void()> completion, int yOffset)
{
    QWidget* host = overlayHost(view);
    if (!host)
        return nullptr;
    // The host owns the toast as its Qt parent; the returned pointer goes stale once dismiss has
    // let it be deleted.
    auto* toast = new Toast(host, image, text, std::move(completion));
    // The box is sized and placed before it is shown, so it never appears at a stale size.
    toast->layoutOver(view ? view : host, yOffset);
    if (auto* window = dynamic_cast<Window*>(host))
        window->addOverlay(toast);
    else {
        toast->show();
        toast->raise();
    }
    // Over the host itself nothing is watched: m_followsView stays false and the toast always
    // shows.
    if (view && view != host)
        toast->follow(view, yOffset);
    // The timer callback holds only a guard, so a toast already dismissed and deleted is not
    // touched when the time runs out.
    QPointer<Toast> guard(toast);
    toast->m_timer = env::scheduler().after(seconds, [guard] {
        if (guard)
            guard->dismiss();
    });
    return toast;
}

Toast::Toast(QWidget* host, const QPixmap& image, const QString& text, std::function<void()> completion)
    : QWidget(host)
    , m_image(image)
    , m_label(new Label(text, this))
    , m_completion(std::move(completion))
{
    setObjectName("toast");
    // Presses pass through the box to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setObjectName("toastText");
    m_label->setFont(systemFont(14));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setTextColor(Qt::white);
    m_label->setVisible(!text.isEmpty());
}

Toast::~Toast()
{
    if (m_timer)
        m_timer->invalidate();
}

QString Toast::text() const
{
    return m_label->text();
}

void Toast::layoutOver(QWidget* view, int yOffset)
{
    QWidget* host = parentWidget();
    const QRect area = (view == host) ? host->rect() : QRect(view->mapTo(host, QPoint(0, 0)), view->size());
    // Room for the text: an area 375 wide leaves 375 - 40 - 40 = 295; an area narrower than 80
    // leaves 0.
    const int maxContent = std::max(0, area.width() - 2 * kOuterMargin - 2 * kMargin);
    const QSize imageSize = m_image.isNull() ? QSize() : m_image.deviceIndependentSize().toSize();

    QSize textSize;
    if (!m_label->text().isEmpty()) {
        // The image and its gap come off the height the text may fill.
        const int imageHeight = m_image.isNull() ? 0 : imageSize.height() + kImageGap;
        // Never taller than the window: a message of any length is laid out in bounded time.
        fitLinesTo(std::min(area.height(), host->height()) - imageHeight);
        const QSize needed = m_label->sizeThatFits(maxContent);
        textSize = QSize(std::min(needed.width() + 2, maxContent), needed.height());
    }
    const int gap = (!m_image.isNull() && !textSize.isEmpty()) ? kImageGap : 0;
    const int contentWidth = std::max(textSize.width(), imageSize.width());
    const int contentHeight = imageSize.height() + gap + textSize.height();
    const QSize box(contentWidth + 2 * kMargin, contentHeight + 2 * kMargin);

    // Centred in the area, then moved down by yOffset: an area at x 0 and 375 wide with a box 215
    // wide puts the box at x 80.
    setGeometry(area.x() + (area.width() - box.width()) / 2, area.y() + (area.height() - box.height()) / 2 + yOffset,
                box.width(), box.height());
    m_label->setGeometry(kMargin + (contentWidth - textSize.width()) / 2, kMargin + imageSize.height() + gap,
                         textSize.width(), textSize.height());
}

void Toast::follow(QWidget* view, int yOffset)
{
    m_view = view;
    m_followsView = true;
    m_yOffset = yOffset;
    // Show and hide events reach the view also when a widget above it shows or hides.
    view->installEventFilter(this);
    // When the view goes, the toast checks again whether to show; with the view gone, a following
    // toast hides.
    connect(view, &QObject::destroyed, this, [this] { showWithView(); });
    showWithView();
}

void Toast::showWithView()
{
    // A dismissed toast stays hidden whatever its view does.
    if (m_dismissed)
        return;
    QWidget* view = m_view.data();
    QWidget* host = parentWidget();
    // A following toast shows only while its view is alive, visible and still inside the host, so
    // a screen taken out of the host hides it.
    const bool shows = !m_followsView || (view && host && view->isVisible() && host->isAncestorOf(view));
    // Returns when the state already matches, so repeated events do not lay the box out again.
    if (shows != isHidden())
        return;
    // The view may have moved or resized while hidden, so the box is placed over where the view is
    // now.
    if (shows)
        layoutOver(view, m_yOffset);
    setVisible(shows);
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.data()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            showWithView();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Toast::fitLinesTo(int height)
{
    // The margins come off both sides: a height of 600 leaves 520, which gives 30 lines at a line
    // spacing of 17.
    const int textHeight = height - 2 * kOuterMargin - 2 * kMargin;
    const double lineHeight = QFontMetricsF(m_label->font()).lineSpacing();
    m_label->setNumberOfLines(std::max(1, int(textHeight / lineHeight)));
}

void Toast::dismiss()
{
    // A second dismiss does nothing, so the timer and a direct call cannot both run the
    // completion.
    if (m_dismissed)
        return;
    m_dismissed = true;
    if (m_timer)
        m_timer->invalidate();
    hide();
    deleteLater();
    // The completion is moved out before it runs, so it runs at most once. The toast is still
    // alive while it runs, because deleteLater waits for the event loop.
    if (auto completion = std::move(m_completion))
        completion();
}

QColor Toast::paintedBackground() const
{
    return kBoxColor;
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(box, kBoxColor);
    if (!m_image.isNull()) {
        const QSizeF size = m_image.deviceIndependentSize();
        // The image is drawn at its device-independent size, centred horizontally and one margin
        // below the top, in the space layoutOver kept for it.
        painter.drawPixmap(QRectF((width() - size.width()) / 2.0, kMargin, size.width(), size.height()), m_image,
                           QRectF(m_image.rect()));
    }
}

QList<Toast*> Toast::visibleToasts(QWidget* anyWidget)
{
    QWidget* host = overlayHost(anyWidget);
    QList<Toast*> toasts;
    if (!host)
        return toasts;
    // Only direct children of the host are checked; dismissed toasts waiting for deletion are left
    // out.
    for (QObject* child : host->children()) {
        auto* toast = dynamic_cast<Toast*>(child);
        if (toast && !toast->m_dismissed && toast->isVisible())
            toasts << toast;
    }
    return toasts;
}
