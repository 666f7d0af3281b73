// The artwork of the messages screens: the chat bubbles, the input bar's and the panels' icons,
// the conversation list's marks and the empty-list picture.
#include "MessageArt.h"

#include "Picture.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kAccent("#a16dda");
const QColor kGrey("#8c88a0");
const QColor kLine("#d9d9d9");

using Drawing = std::function<void(QPainter&)>;

QPen stroke(const QColor& colour, double width = 2)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A rounded body with a small tail on one side near the top.
QPainterPath bubble(const QRectF& body, double radius, bool tailLeft)
{
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath tail;
    const double y = body.top() + 15;
    if (tailLeft) {
        tail.moveTo(body.left() + 1, y - 5);
        tail.lineTo(body.left() - 6, y);
        tail.lineTo(body.left() + 1, y + 5);
    } else {
        tail.moveTo(body.right() - 1, y - 5);
        tail.lineTo(body.right() + 6, y);
        tail.lineTo(body.right() - 1, y + 5);
    }
    tail.closeSubpath();
    return path.united(tail);
}

// The other user's bubble: white, tail on the left. Stretched with a left cap of 14 and a top
// cap of 30: the tail and the left corners lie in the caps, the right and bottom corners in the
// 15 and 9 points after the stretched column and row.
void partnerBubble(QPainter& p)
{
    p.setPen(QPen(kLine, 0.5));
    p.setBrush(Qt::white);
    p.drawPath(bubble(QRectF(6.5, 0.5, 23, 39), 6, true));
}

// The enterprise's bubble: light accent, tail on the right. Stretched with caps of 40 and 40:
// the right corners and the tail lie in the 19 points after the stretched column.
void ownBubble(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#e4d4f7"));
    p.drawPath(bubble(QRectF(0, 0, 53, 50), 8, false));
}

void smiley(QPainter& p)
{
    p.setPen(stroke(kGrey, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 24, 24));
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(11, 12), 1.2, 1.2);
    p.drawEllipse(QPointF(19, 12), 1.2, 1.2);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 11, 12, 10), 200 * 16, 140 * 16);
}

void keyboardIcon(QPainter& p)
{
    p.setPen(stroke(kGrey, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 7, 24, 16), 3, 3);
    p.setPen(stroke(kGrey, 2));
    for (double x : {8.0, 12.5, 17.0, 21.5}) {
        p.drawPoint(QPointF(x, 12));
        p.drawPoint(QPointF(x, 15.5));
    }
    p.drawLine(QPointF(10, 19.5), QPointF(20, 19.5));
}

void plusIcon(QPainter& p)
{
    p.setPen(stroke(kGrey, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 24, 24));
    p.drawLine(QPointF(15, 9), QPointF(15, 21));
    p.drawLine(QPointF(9, 15), QPointF(21, 15));
}

void albumIcon(QPainter& p)
{
    p.setPen(stroke(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 4, 34, 30), 4, 4);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(14, 13), 2.5, 2.5);
    QPainterPath hills;
    hills.moveTo(8, 30);
    hills.lineTo(18, 19);
    hills.lineTo(24, 25);
    hills.lineTo(29, 20);
    hills.lineTo(36, 30);
    hills.closeSubpath();
    p.drawPath(hills);
}

void cameraIcon(QPainter& p)
{
    p.setPen(stroke(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath body;
    body.addRoundedRect(QRectF(5, 9, 34, 24), 4, 4);
    body.addRect(QRectF(16, 5, 12, 4));
    p.drawPath(body.simplified());
    p.drawEllipse(QPointF(22, 21), 7, 7);
}

void deleteKey(QPainter& p)
{
    p.setPen(stroke(kGrey, 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath key;
    key.moveTo(9, 3);
    key.lineTo(25, 3);
    key.lineTo(25, 19);
    key.lineTo(9, 19);
    key.lineTo(2, 11);
    key.closeSubpath();
    p.drawPath(key);
    p.drawLine(QPointF(13, 7.5), QPointF(20, 14.5));
    p.drawLine(QPointF(20, 7.5), QPointF(13, 14.5));
}

void closeIcon(QPainter& p)
{
    p.setPen(stroke(QColor("#50505a"), 2));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
    p.drawLine(QPointF(15, 5), QPointF(5, 15));
}

// An empty inbox with a sheet of paper, in soft greys.
void blankPicture(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#ebe9f1"));
    p.drawEllipse(QRectF(6, 72, 70, 14));
    p.setPen(stroke(QColor("#c4c0d2"), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(22, 8, 38, 44), 3, 3);
    for (double y : {18.0, 26.0, 34.0})
        p.drawLine(QPointF(29, y), QPointF(53, y));
    QPainterPath tray;
    tray.moveTo(8, 44);
    tray.lineTo(28, 44);
    tray.lineTo(32, 52);
    tray.lineTo(50, 52);
    tray.lineTo(54, 44);
    tray.lineTo(74, 44);
    tray.lineTo(74, 72);
    tray.lineTo(8, 72);
    tray.closeSubpath();
    p.setBrush(QColor("#f5f4f8"));
    p.drawPath(tray);
}

}  // namespace

void drawMessageArt(const QString& dir)
{
    struct Piece {
        const char* name;
        double width;
        double height;
        Drawing drawing;
    };
    const Piece pieces[] = {
        {"chat_bubble", 30, 40, partnerBubble},
        {"chat_bubble_lan", 60, 50, ownBubble},
        {"expression", 30, 30, smiley},
        {"keyboard", 30, 30, keyboardIcon},
        {"newsAdd", 30, 30, plusIcon},
        {"newsPicture", 44, 38, albumIcon},
        {"newsCamera", 44, 38, cameraIcon},
        {"icon_jw_emotion_del_nor", 27, 22, deleteKey},
        {"icon_off", 20, 20, closeIcon},
        {"blank", 82, 89, blankPicture},
    };
    for (const Piece& piece : pieces)
        drawPicture(dir + "/" + piece.name + "@2x.png", piece.width, piece.height, piece.drawing);
}
