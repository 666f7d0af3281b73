/*
 * Checks that StretchableImage cuts a capped picture into a three-by-three grid of source and
 * target rectangles. Its corners keep their point size while the one-point column and row after
 * the caps stretch over the rest of the frame. It also checks what a frame too small for the fixed
 * parts, a zero cap, an empty image and an empty frame give. A last test checks that
 * LongPressGesture reports where the finger was when the press was recognised.
 */
#include "platform/ui/LongPressGesture.h"
#include "platform/ui/StretchableImage.h"
#include "platform/ui/StretchableImageView.h"
#include "support/UiTest.h"

#include <QPainter>
#include <QTest>

namespace {

// A 30 x 40 point picture at twice the scale: red left of x 14 and above y 30, green in the
// stretched column and row, blue in the parts after them.
QPixmap capPicture()
{
    // 60 by 80 pixels at ratio 2 makes 30 by 40 points, so the caps of 14 and 30 points are pixel
    // columns 0 to 27 and rows 0 to 59, and the green pixels 28 to 29 and 60 to 61 are the
    // one-point stretch column and row.
    QImage image(60, 80, QImage::Format_ARGB32);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool column = x >= 28 && x < 30;
            const bool row = y >= 60 && y < 62;
            const bool before = x < 28 && y < 60;
            // Green is tested first, so the stretch column and row stay green even where they
            // cross the red and blue areas.
            image.setPixelColor(x, y, column || row ? Qt::green : before ? Qt::red : Qt::blue);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Without the ratio the picture would measure 60 by 80 points, and every expected target below
    // would be wrong.
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

QColor colourAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

}  // namespace

TEST(StretchableImageTest, OnlyTheColumnAndRowAfterTheCapsStretch)
{
    const StretchableImage image(capPicture(), 14, 30);
    EXPECT_EQ(image.size(), QSizeF(30, 40));
    const auto pieces = image.pieces(QRectF(0, 0, 100, 90));
    ASSERT_EQ(pieces.size(), 9);
    // The corners keep their size; the middle takes the rest.
    EXPECT_EQ(pieces.at(0).source, QRectF(0, 0, 28, 60));
    EXPECT_EQ(pieces.at(0).target, QRectF(0, 0, 14, 30));
    EXPECT_EQ(pieces.at(4).source, QRectF(28, 60, 2, 2));
    // The part after the stretch column is 30 - 14 - 1 = 15 points wide and the part under the
    // stretch row is 40 - 30 - 1 = 9 high, so the middle gets 71 by 51.
    EXPECT_EQ(pieces.at(4).target, QRectF(14, 30, 100 - 14 - 15, 90 - 30 - 9));
    // Sources are in pixels (30 to 60, 62 to 80) and targets in points; the corner is pinned to
    // the frame's far edges at 100 - 15 and 90 - 9.
    EXPECT_EQ(pieces.at(8).source, QRectF(30, 62, 30, 18));
    EXPECT_EQ(pieces.at(8).target, QRectF(85, 81, 15, 9));

    QImage drawn(100, 90, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    image.draw(painter, QRectF(0, 0, 100, 90));
    painter.end();
    // Each sample point lies well inside one target piece: top-left, middle and bottom-right.
    EXPECT_EQ(colourAt(drawn, 5, 5), QColor(Qt::red));
    EXPECT_EQ(colourAt(drawn, 50, 50), QColor(Qt::green));
    EXPECT_EQ(colourAt(drawn, 95, 85), QColor(Qt::blue));
}

TEST(StretchableImageTest, AFrameSmallerThanTheFixedPartsShrinksThemInProportion)
{
    const StretchableImage image(capPicture(), 14, 30);
    // The fixed widths add up to 14 + 15 = 29 and the fixed heights to 30 + 9 = 39, so this frame
    // leaves no width to stretch and only half the fixed height.
    const auto pieces = image.pieces(QRectF(10, 20, 29, 39.0 / 2));
    double width = 0;
    double height = 0;
    // Pieces on the frame's top edge make up one row of the grid and those on its left edge one
    // column, so their sums must equal the frame's width and height.
    for (const auto& piece : pieces) {
        if (piece.target.top() == 20)
            width += piece.target.width();
        if (piece.target.left() == 10)
            height += piece.target.height();
        EXPECT_TRUE(QRectF(10, 20, 29, 19.5).contains(piece.target)) << "nothing outside the frame";
    }
    EXPECT_DOUBLE_EQ(width, 29);
    EXPECT_DOUBLE_EQ(height, 19.5);
}

TEST(StretchableImageTest, ACapOfZeroStretchesTheWholeAxisAndNothingDrawsNothing)
{
    // With no horizontal cap there is a single column of pieces, whose source spans the whole
    // 60-pixel width.
    const StretchableImage image(capPicture(), 0, 30);
    const auto pieces = image.pieces(QRectF(0, 0, 90, 40));
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces.first().source.width(), 60);
    EXPECT_EQ(pieces.first().target.width(), 90);
    EXPECT_TRUE(StretchableImage().pieces(QRectF(0, 0, 10, 10)).isEmpty());
    EXPECT_TRUE(image.pieces(QRectF(0, 0, 0, 10)).isEmpty());
}

class LongPressLocationTest : public UiTest {};

TEST_F(LongPressLocationTest, TheGestureTellsWhereTheFingerWasWhenItWasRecognised)
{
    QWidget* page = newPage();
    auto* view = new StretchableImageView(page);
    view->setGeometry(20, 40, 200, 100);
    view->show();
    QPoint seen;
    // The callback marks seen so the test can tell that recognition happened.
    auto* press = new LongPressGesture(view, [&] { seen = QPoint(-1, -1); });
    press->setMinimumPressDuration(1.0);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(30, 60));
    QTest::mouseMove(view, QPoint(34, 63));
    // Advancing the test clock by the minimum press duration is what recognises the press.
    scheduler().advance(1.0);
    EXPECT_EQ(seen, QPoint(-1, -1));
    // The location is the last point the finger moved to, not where it went down.
    EXPECT_EQ(press->location(), QPoint(34, 63));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(34, 63));
}
