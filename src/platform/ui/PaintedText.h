#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A text as a view draws it now.
struct PaintedText {
    // The text as set. An input with secure entry gives its dots: the secret never leaves it.
    QString text;
    // The text as drawn: the lines that show, top to bottom, joined by "\n", each as it comes
    // out (elided, or cut where the view's edge cuts it off).
    QString shown;
    // The font it is drawn in (smaller than the one set when the text shrinks to fit).
    QFont font;
    QColor color;
};

// A view that draws a text tells what it draws, worked out the way its painting works it out,
// so that what a person sees can be written down without laying the text out a second time.
class ShowsText {
public:
    virtual ~ShowsText() = default;
    virtual PaintedText paintedText() const = 0;
};

// A view that fills its area with a colour under what it draws tells that colour; an invalid
// colour when it fills nothing.
class PaintsBackground {
public:
    virtual ~PaintsBackground() = default;
    virtual QColor paintedBackground() const = 0;
};

// A view that draws a named picture of the resource folder tells that name; empty when it
// draws none (no picture, a picture that is not there, or one not taken from the folder).
class ShowsPicture {
public:
    virtual ~ShowsPicture() = default;
    virtual QString paintedPicture() const = 0;
};
