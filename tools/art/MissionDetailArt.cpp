// The pictures of the mission detail: tags, badges, small icons, state buttons, the share
// targets, the empty-comments sofa and the like marks.
#include "MissionDetailArt.h"

#include "Picture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// These colours are local to this file. kYellow is the same fill that main.cpp gives the payment
// buttons' yellow image, so the yellow pill matches it.
const QColor kAccent("#a16dda");
const QColor kGrey("#8c88a0");
const QColor kYellow("#ffd401");

using Drawing = std::function<void(QPainter&, QSizeF)>;

// Draws a picture of `size` points at twice the scale into dir/name@2x.png.
void draw(const QString& dir, const QString& name, QSizeF size, const Drawing& drawing)
{
    // The glyph captures `drawing` and `size` by reference, which holds because drawPicture calls
    // it before returning. Passing size lets pill and coin fit whatever canvas the caller names.
    drawPicture(dir + "/" + name + "@2x.png", size.width(), size.height(), [&](QPainter& p) { drawing(p, size); });
}

QPen pen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The box is inset by half a point so a 1-point outline stays inside the canvas. Its radius is
// half the inset height, so both ends are semicircles: 128 x 30 gives a 127 x 29 box with radius
// 14.5. The default, invalid line colour means fill only.
void pill(QPainter& p, QSizeF size, const QColor& fill, const QColor& line = QColor())
{
    p.setPen(line.isValid() ? pen(line, 1) : Qt::NoPen);
    p.setBrush(fill);
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// The strokes are placed from the centre, so the mark fits any size: at 17 x 17 the centre is 8.5,
// the arms reach it from y 4.5, the stem ends at 13 and the bars sit at 9 and 11.3. The circle is
// inset one point so the 1.3-point line isn't clipped.
void coin(QPainter& p, QSizeF size, const QColor& colour)
{
    p.setPen(pen(colour, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1));
    const double cx = size.width() / 2;
    const double cy = size.height() / 2;
    p.drawLine(QPointF(cx - 3, cy - 4), QPointF(cx, cy));
    p.drawLine(QPointF(cx + 3, cy - 4), QPointF(cx, cy));
    p.drawLine(QPointF(cx, cy), QPointF(cx, cy + 4.5));
    p.drawLine(QPointF(cx - 3, cy + 0.5), QPointF(cx + 3, cy + 0.5));
    p.drawLine(QPointF(cx - 3, cy + 2.8), QPointF(cx + 3, cy + 2.8));
}

// The hand is laid out on an 18-point grid and translated to the middle of the canvas, 1 point
// each way for 20 x 20, and the translation stays on the painter after return. The unfilled form
// uses a transparent brush, so both the hand and its cuff are outlines only.
void thumb(QPainter& p, QSizeF size, bool filled)
{
    const double s = 18;
    p.translate((size.width() - s) / 2, (size.height() - s) / 2);
    QPainterPath hand;
    hand.moveTo(6, 8);
    hand.lineTo(9, 2.5);
    hand.cubicTo(10.5, 1.5, 12, 2.5, 11.5, 4.5);
    hand.lineTo(10.8, 7.5);
    hand.lineTo(15, 7.5);
    hand.cubicTo(16.5, 7.5, 17, 9, 16.5, 10);
    hand.lineTo(14.5, 15);
    hand.cubicTo(14, 16, 13.5, 16.5, 12.5, 16.5);
    hand.lineTo(6, 16.5);
    hand.closeSubpath();
    const QColor colour = filled ? kAccent : kGrey;
    p.setPen(pen(colour, 1.3));
    p.setBrush(filled ? colour : QColor(Qt::transparent));
    p.drawPath(hand);
    p.drawRoundedRect(QRectF(1.5, 8, 3, 8.5), 1, 1);
}

}  // namespace

void drawMissionDetailArt(const QString& dir)
{
    // A tag with its point at mid-height on the left, reaching full height 7 points in, with right
    // corners rounded by 2-point quadratic curves. The hole at x 5.5 lies between the slanted
    // edges, which there span y 1.8 to 14.7, so its 1.5 radius clears them.
    draw(dir, "button_label", {31, 16.5}, [](QPainter& p, QSizeF s) {
        QPainterPath tag;
        tag.moveTo(0, s.height() / 2);
        tag.lineTo(7, 0);
        tag.lineTo(s.width() - 2, 0);
        tag.quadTo(s.width(), 0, s.width(), 2);
        tag.lineTo(s.width(), s.height() - 2);
        tag.quadTo(s.width(), s.height(), s.width() - 2, s.height());
        tag.lineTo(7, s.height());
        tag.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawPath(tag);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(5.5, s.height() / 2), 1.5, 1.5);
    });
    draw(dir, "icon_more", {20, 20}, [](QPainter& p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#222227"));
        for (double x : {4.0, 10.0, 16.0})
            p.drawEllipse(QPointF(x, 10), 1.8, 1.8);
    });
    draw(dir, "certification_26", {16, 16}, [](QPainter& p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#ff9f1c"));
        p.drawEllipse(QRectF(0, 0, 16, 16));
        p.setPen(pen(Qt::white, 1.8));
        p.drawLine(QPointF(4.5, 8.5), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11.5, 5.5));
    });
    draw(dir, "icon_boy", {9.5, 9}, [](QPainter& p, QSizeF) {
        p.setPen(pen(Qt::white, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(0.8, 3.2, 5, 5));
        p.drawLine(QPointF(4.8, 4.2), QPointF(8.5, 0.8));
        p.drawLine(QPointF(5.6, 0.8), QPointF(8.5, 0.8));
        p.drawLine(QPointF(8.5, 0.8), QPointF(8.5, 3.6));
    });
    draw(dir, "icon_girl", {9.5, 9}, [](QPainter& p, QSizeF) {
        p.setPen(pen(Qt::white, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.25, 0.6, 5, 5));
        p.drawLine(QPointF(4.75, 5.6), QPointF(4.75, 8.6));
        p.drawLine(QPointF(3.2, 7.2), QPointF(6.3, 7.2));
    });
    draw(dir, "icon_position", {8, 11}, [](QPainter& p, QSizeF) {
        QPainterPath pin;
        pin.moveTo(4, 10.5);
        pin.cubicTo(1, 6.5, 0.5, 5, 0.5, 4);
        // Qt angles run anticlockwise, so the negative sweep goes clockwise from the left side
        // over the top to the right side. The next curve then closes back down to the tip.
        pin.arcTo(QRectF(0.5, 0.5, 7, 7), 180, -180);
        pin.cubicTo(7.5, 5, 7, 6.5, 4, 10.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(151, 151, 151));
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(4, 4), 1.4, 1.4);
    });
    draw(dir, "icon_see", {18, 10.5}, [](QPainter& p, QSizeF) {
        QPainterPath eye;
        // A quadratic peaks halfway between its chord and its control point, so the controls at y
        // -3 and 13.5 put the lids at about 1.1 and 9.4, inside the 10.5-point height.
        eye.moveTo(1, 5.25);
        eye.quadTo(9, -3, 17, 5.25);
        eye.quadTo(9, 13.5, 1, 5.25);
        p.setPen(pen(QColor(153, 153, 153), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.setBrush(QColor(153, 153, 153));
        p.drawEllipse(QPointF(9, 5.25), 2, 2);
    });
    draw(dir, "icon_money", {17, 17}, [](QPainter& p, QSizeF s) { coin(p, s, QColor(63, 63, 63)); });
    draw(dir, "money", {17, 17}, [](QPainter& p, QSizeF s) { coin(p, s, QColor(153, 153, 153)); });
    draw(dir, "people", {16, 16}, [](QPainter& p, QSizeF) {
        p.setPen(pen(QColor(153, 153, 153), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        QPainterPath body;
        body.moveTo(2, 15);
        body.cubicTo(2, 9, 14, 9, 14, 15);
        p.drawPath(body);
    });
    draw(dir, "normal_button_yellow", {128, 30}, [](QPainter& p, QSizeF s) { pill(p, s, kYellow); });
    draw(dir, "normal_button_gray", {128, 30}, [](QPainter& p, QSizeF s) { pill(p, s, QColor(220, 220, 220)); });
    draw(dir, "press_button", {64, 30}, [](QPainter& p, QSizeF s) { pill(p, s, QColor("#f3ecfb"), kAccent); });
    draw(dir, "gry_small", {64, 30}, [](QPainter& p, QSizeF s) { pill(p, s, QColor(225, 225, 225)); });
    draw(dir, "icon_comment", {18.5, 17}, [](QPainter& p, QSizeF) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1, 1, 16.5, 11.5), 3, 3);
        // moveTo starts a second, open subpath for the tail from the rectangle's bottom edge. With
        // no brush, only its lines show.
        bubble.moveTo(5, 12.5);
        bubble.lineTo(4.5, 16);
        bubble.lineTo(9, 12.5);
        p.setPen(pen(QColor(153, 153, 153), 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bubble);
    });
    draw(dir, "icon_weixin", {53, 53}, [](QPainter& p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#2dc100"));
        p.drawEllipse(QRectF(0, 0, 53, 53));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10, 14, 21, 17));
        p.drawEllipse(QRectF(22, 22, 20, 16));
        p.setBrush(QColor("#2dc100"));
        for (const QPointF& dot : {QPointF(16.5, 21), QPointF(24, 21), QPointF(28, 29), QPointF(35, 29)})
            p.drawEllipse(dot, 1.6, 1.6);
    });
    draw(dir, "icon_pengyouquan", {53, 53}, [](QPainter& p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, 53, 53));
        const QColor petals[] = {"#f44336", "#ff9800", "#ffeb3b", "#4caf50", "#2196f3", "#9c27b0"};
        for (int i = 0; i < 6; ++i) {
            // Each petal saves and restores the painter, so the rotation of i x 60 degrees about
            // the centre doesn't build up over the loop. The 8-wide petal with radius 4 has round
            // ends and runs from 3 to 17 points out from the centre.
            p.save();
            p.translate(26.5, 26.5);
            p.rotate(i * 60);
            p.setBrush(petals[i]);
            p.drawRoundedRect(QRectF(-4, -17, 8, 14), 4, 4);
            p.restore();
        }
    });
    draw(dir, "Icon-60", {60, 60}, [](QPainter& p, QSizeF) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(0, 0, 60, 60), 13, 13);
        p.setPen(pen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(15, 13, 30, 30));
        p.drawLine(QPointF(36, 37), QPointF(45, 47));
    });
    draw(dir, "sofa", {73, 53}, [](QPainter& p, QSizeF) {
        const QColor colour(200, 200, 200);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(12, 8, 49, 24), 6, 6);      // back
        p.drawRoundedRect(QRectF(2, 22, 14, 20), 5, 5);      // arms
        p.drawRoundedRect(QRectF(57, 22, 14, 20), 5, 5);
        // The seat is drawn after the back and arms so it lies over them. darker(110) divides the
        // grey's value by 1.1, turning 200 into about 182.
        p.setBrush(colour.darker(110));
        p.drawRoundedRect(QRectF(14, 30, 45, 12), 4, 4);     // seat
        p.setBrush(colour);
        p.drawRect(QRectF(8, 42, 4, 8));                     // legs
        p.drawRect(QRectF(61, 42, 4, 8));
    });
    // Both use the same hand: the -0 name gets the grey outline and _p the filled accent.
    draw(dir, "icon_good_n-0", {20, 20}, [](QPainter& p, QSizeF s) { thumb(p, s, false); });
    draw(dir, "icon_good_p", {20, 20}, [](QPainter& p, QSizeF s) { thumb(p, s, true); });
}
