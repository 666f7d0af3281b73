/*
 * Draws one dot per page, centred, with the current page's dot in its own colour; setters clamp
 * and repaint, and paintEvent places each dot through dotRect.
 */
#include "platform/ui/PageControl.h"

#include <QPainter>

#include <algorithm>

PageControl::PageControl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("pageControl");
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Re-clamps the current page to the new range: page 4 with the count cut to 3 becomes page 2.
    setCurrentPage(m_current);
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

QRect PageControl::dotRect(int page) const
{
    const int rowWidth = m_pages * kDotDiameter + std::max(0, m_pages - 1) * kDotSpacing;
    // Example: 3 pages are 3*7 + 2*9 = 39 wide, so in a 100 wide view the row starts at (100 - 39)
    // / 2 = 30.
    const int left = (width() - rowWidth) / 2;
    const int top = (height() - kDotDiameter) / 2;
    return QRect(left + page * (kDotDiameter + kDotSpacing), top, kDotDiameter, kDotDiameter);
}

QSize PageControl::sizeHint() const
{
    return QSize(m_pages * (kDotDiameter + kDotSpacing) + kDotSpacing, 37);
}

void PageControl::paintEvent(QPaintEvent*)
{
    if (m_pages <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_pages; ++page) {
        painter.setBrush(page == m_current ? m_currentColor : m_dotColor);
        painter.drawEllipse(dotRect(page));
    }
}
