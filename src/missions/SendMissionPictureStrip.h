#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class Button;

// The picture strip of the compose screen: one square slot per picture, in order, and the add
// button (a dashed frame with "添加照片") in the slot after the last picture. With four
// pictures that slot lies past the right edge, so the add button is out of sight. Each picture
// carries a delete button tagged 50 + its position.
class SendMissionPictureStrip : public QWidget {
public:
    static constexpr int kDeleteTagBase = 50;

    // A strip as wide as the screen, 0.24 of that high.
    explicit SendMissionPictureStrip(int width, QWidget* parent = nullptr);

    // Slot i (from 0) on a screen `width` wide.
    static QRectF slotFrame(int index, int width);

    Button* takePhoneBut() const { return m_add; }
    // The picture views, in slot order.
    QList<QWidget*> pictureViews() const;

    void setAddAction(std::function<void()> action);
    // Told the position of the picture whose delete button was tapped.
    void setDeleteAction(std::function<void(int index)> action) { m_delete = std::move(action); }

    // Removes every picture view and shows these pictures in their slots, the add button after.
    void showPictures(const QList<QImage>& pictures);

private:
    int m_width;
    Button* m_add;
    QList<QPointer<QWidget>> m_pictures;
    std::function<void(int)> m_delete;
};
