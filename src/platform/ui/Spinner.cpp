/*
 * Shows a busy overlay over a view: a dark rounded box with twelve spokes and an optional label,
 * placed to cover the view inside its window. showOver finds the host window, creates the spinner
 * there and starts a repeating scheduler task that advances the phase and repaints. dismiss stops
 * that task, hides the spinner and deletes it later, and the destructor stops the task too.
 * visibleSpinners and hideFrom look for spinners among the host's direct children, and a spinner
 * dismisses itself when the view it covers is destroyed.
 */
#include "platform/ui/Spinner.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 20;
constexpr int kIndicator = 37;
constexpr int kGap = 8;
constexpr int kSpokes = 12;
// Ticks every 1/kSpokes of the scheduler's unit, so the highlight goes once round per unit.
constexpr double kTick = 1.0 / kSpokes;
// Black at alpha 204 of 255.
const QColor kBoxColor{0, 0, 0, 204};

// The window of the given view, or the key window when the view is null; when this is null,
// showOver returns null.
QWidget* overlayHost(QWidget* view)
{
    if (view)
        return view->window();
    return Window::keyWindow();
}
}  // namespace

Spinner* Spinner::showOver(QWidget* view, const QString& text)
{
    QWidget* host = overlayHost(view);
    if (!host)
        return nullptr;
    // With no view the spinner covers the whole host.
    auto* spinner = new Spinner(host, view ? view : host, text);
    // A Window takes the spinner as an overlay; any other host just shows it and raises it above
    // its other children.
    if (auto* window = dynamic_cast<Window*>(host))
        window->addOverlay(spinner);
    else {
        spinner->show();
        spinner->raise();
    }
    // The guard makes a tick that runs after the spinner is gone do nothing.
    QPointer<Spinner> guard(spinner);
    spinner->m_ticker = env::scheduler().every(kTick, [guard] {
        if (guard) {
            // The phase cycles 0 to 11 and marks the brightest spoke.
            guard->m_phase = (guard->m_phase + 1) % kSpokes;
            guard->update();
        }
    });
    return spinner;
}

Spinner::Spinner(QWidget* host, QWidget* view, const QString& text)
    : QWidget(host)
    , m_view(view)
    , m_label(new Label(text, this))
{
    setObjectName("spinner");
    m_label->setObjectName("spinnerText");
    m_label->setFont(boldSystemFont(16));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setTextColor(Qt::white);
    // An empty text hides the label, and layoutOver leaves no room for it.
    m_label->setVisible(!text.isEmpty());
    // Placement is computed from the view's position and size at this moment.
    layoutOver();
    // The spinner goes with the view it covers.
    connect(view, &QObject::destroyed, this, [this] { dismiss(); });
}

Spinner::~Spinner()
{
    // Stopping the ticker here also covers a spinner deleted without dismiss(), for example along
    // with its host.
    if (m_ticker)
        m_ticker->invalidate();
}

QString Spinner::text() const
{
    return m_label->text();
}

void Spinner::layoutOver()
{
    QWidget* host = parentWidget();
    QWidget* view = m_view.data();
    // Covers the view's rectangle mapped into host coordinates, or the whole host when there is no
    // view or the view is the host.
    const QRect area = (!view || view == host) ? host->rect() : QRect(view->mapTo(host, QPoint(0, 0)), view->size());
    setGeometry(area);

    QSize textSize;
    // Label width is its natural width plus 2, capped at the area width less 80 and never below 0:
    // a natural 300 in a 320-wide area gives 240.
    if (!m_label->text().isEmpty()) {
        const QSize needed = m_label->sizeThatFits();
        textSize = QSize(std::min(needed.width() + 2, std::max(0, area.width() - 80)), needed.height());
    }
    // Content is at least the indicator's 37 points wide; text adds an 8-point gap and its own
    // height below the indicator.
    const int contentWidth = std::max(kIndicator, textSize.width());
    const int contentHeight = kIndicator + (textSize.isEmpty() ? 0 : kGap + textSize.height());
    const QSize box(contentWidth + 2 * kMargin, contentHeight + 2 * kMargin);
    // The box is centred in the area; with no text it is 77 by 77.
    m_box = QRect((area.width() - box.width()) / 2, (area.height() - box.height()) / 2, box.width(), box.height());
    m_label->setGeometry(m_box.x() + kMargin + (contentWidth - textSize.width()) / 2,
                         m_box.y() + kMargin + kIndicator + kGap, textSize.width(), textSize.height());
}

void Spinner::dismiss()
{
    // Calls after the first do nothing, such as hideFrom followed by the view's destroyed signal.
    if (m_dismissed)
        return;
    m_dismissed = true;
    if (m_ticker)
        m_ticker->invalidate();
    hide();
    // Deletion is deferred, so the spinner stays a valid object until control returns to the event
    // loop.
    deleteLater();
}

int Spinner::hideFrom(QWidget* view)
{
    int count = 0;
    // A null view dismisses every visible spinner in the key window; otherwise only those covering
    // exactly that view.
    for (Spinner* spinner : visibleSpinners(view)) {
        if (!view || spinner->m_view == view) {
            spinner->dismiss();
            ++count;
        }
    }
    return count;
}

QList<Spinner*> Spinner::visibleSpinners(QWidget* anyWidget)
{
    QWidget* host = overlayHost(anyWidget);
    QList<Spinner*> spinners;
    if (!host)
        return spinners;
    // Only direct children of the host are searched; dismissed or hidden spinners are left out.
    for (QObject* child : host->children()) {
        auto* spinner = dynamic_cast<Spinner*>(child);
        if (spinner && !spinner->m_dismissed && spinner->isVisible())
            spinners << spinner;
    }
    return spinners;
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(m_box), 5.0, 5.0);
    painter.fillPath(box, kBoxColor);

    // Centre of the indicator square at the top of the box's content, horizontally at the box
    // centre plus half a pixel.
    const QPointF centre(m_box.center().x() + 0.5, m_box.y() + kMargin + kIndicator / 2.0);
    const double inner = kIndicator * 0.22;
    const double outer = kIndicator * 0.48;
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke 0 points straight up, and angles run clockwise in screen coordinates.
        const double angle = 2.0 * M_PI * i / kSpokes - M_PI / 2.0;
        // age counts steps since spoke i was the head: the phase spoke has age 0 and full opacity,
        // each older one fades by 0.75/12, so age 11 has alpha 0.3125.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor spoke(255, 255, 255);
        spoke.setAlphaF(static_cast<float>(1.0 - 0.75 * age / kSpokes));
        painter.setPen(QPen(spoke, 3.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         centre + QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
}
