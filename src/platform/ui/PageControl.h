#pragma once

#include <QColor>
#include <QWidget>

// A row of dots, one per page, centred in the view; the current page's dot is white, the
// others a faint white. It takes no touches: presses go to what lies under it.
class PageControl : public QWidget {
public:
    static constexpr int kDotDiameter = 7;
    static constexpr int kDotSpacing = 9;  // between two dots

    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    // Held within the pages.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    // Where the dot of a page is drawn.
    QRect dotRect(int page) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    QColor m_dotColor{255, 255, 255, 77};
    QColor m_currentColor{Qt::white};
};
