#pragma once

#include "platform/ui/PaintedText.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QMarginsF>
#include <QPixmap>

#include <functional>

// A tappable button with a title, an image and a background image per state. A Custom button
// draws exactly what it is given (titles white unless set); a System button draws its title in
// the tint colour and dims it while pressed. The action runs on a release inside. A title too
// long for the button is drawn with its middle elided.
class Button : public QAbstractButton, public ShowsText, public PaintsBackground {
public:
    enum class Kind { Custom, System };
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    using Action = std::function<void(Button*)>;

    explicit Button(Kind kind = Kind::Custom, QWidget* parent = nullptr);
    explicit Button(QWidget* parent) : Button(Kind::Custom, parent) {}

    Kind kind() const { return m_kind; }

    // Per-state content; a state without its own falls back to Normal (a selected button
    // that is pressed or disabled falls back to Selected first).
    void setTitle(const QString& title, State state = Normal);
    QString title(State state = Normal) const { return m_titles.value(state); }
    void setTitleColor(const QColor& color, State state = Normal);
    QColor titleColor(State state = Normal) const { return m_titleColors.value(state); }
    void setImage(const QPixmap& image, State state = Normal);
    QPixmap image(State state = Normal) const { return m_images.value(state); }
    void setBackgroundImage(const QPixmap& image, State state = Normal);
    QPixmap backgroundImage(State state = Normal) const { return m_backgrounds.value(state); }

    // What shows in the present state.
    State state() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QPixmap currentImage() const;
    QPixmap currentBackgroundImage() const;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips);

    // A line along the bounds (inside the corner radius), drawn over the content; none at
    // width 0.
    void setBorder(double width, const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    // Makes the border a dashed line: `on` points drawn, then `off` points left out, along the
    // bounds, each dash with square caps (half the line width longer at both ends). 0 and 0
    // (the default) draw it solid.
    void setBorderDashes(double on, double off);
    double borderDashOn() const { return m_dashOn; }
    double borderDashOff() const { return m_dashOff; }

    // Edge insets of the image and of the title, as on the phone: the rect the piece is centred
    // in is the button's content rect inset by the margins (a negative margin widens it), so a
    // piece moves by half the difference of opposite margins: top -10 and bottom 10 raise the
    // image by 10, a right margin of -30 moves the title 15 to the right.
    void setImageEdgeInsets(const QMarginsF& insets);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setTitleEdgeInsets(const QMarginsF& insets);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }

    // Run on a tap (release inside). The button passed is this one.
    void setAction(Action action) { m_action = std::move(action); }
    void setAction(std::function<void()> action);

    // The font the title is drawn with: the title font, made smaller to fit the width when
    // the button adjusts its font size.
    QFont effectiveTitleFont() const;

    QSize sizeHint() const override;

    // A button with no title draws no text.
    PaintedText paintedText() const override;
    // The background colour, else the colour at the middle of the background image.
    QColor paintedBackground() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the image and the title go for the present state: image then title, side by side,
    // centred together.
    struct ContentLayout {
        QSizeF imageSize;
        QFont font;
        QString shownTitle;
        double titleWidth = 0.0;
        double left = 0.0;
    };
    ContentLayout contentLayout() const;

    template <typename T>
    T lookup(const QMap<int, T>& values) const;
    void runAction();

    Kind m_kind;
    QMap<int, QString> m_titles;
    QMap<int, QColor> m_titleColors;
    QMap<int, QPixmap> m_images;
    QMap<int, QPixmap> m_backgrounds;
    bool m_selected = false;
    int m_tag = 0;
    QFont m_titleFont;
    bool m_adjustsFontSize = false;
    QColor m_tint;
    QColor m_background;
    double m_cornerRadius = 0.0;
    bool m_clips = false;
    double m_borderWidth = 0.0;
    QColor m_borderColor;
    double m_dashOn = 0.0;
    double m_dashOff = 0.0;
    QMarginsF m_imageInsets;
    QMarginsF m_titleInsets;
    Action m_action;
};
