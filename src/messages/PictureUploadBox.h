#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Label;
class QGraphicsOpacityEffect;
class TimerHandle;
class ProgressView;

// The box that shows a picture upload over the chat: a grey mask over the whole screen that
// takes every touch, and on it a white box (2W / 3 by 70, centred) with the title line, a
// progress bar, the percentage and the count "k/n". The mask and the box appear in 0.7 s; at the
// end the box fades out in 0.7 s.
class PictureUploadBox {
public:
    static constexpr double kFadeDuration = 0.7;

    // Builds the mask and the box over the screen's view, for `count` pictures.
    PictureUploadBox(QWidget* screenView, qint64 count);
    ~PictureUploadBox();
    PictureUploadBox(const PictureUploadBox&) = delete;
    PictureUploadBox& operator=(const PictureUploadBox&) = delete;

    QWidget* mennban() const { return m_mennban.data(); }
    QWidget* back() const { return m_back.data(); }
    Label* lab() const { return m_lab; }
    ProgressView* progress() const { return m_progress; }
    Label* perLab() const { return m_perLab; }
    Label* qieLab() const { return m_qieLab; }

    // Several pictures: the share of them stored (k / n).
    void showShareStored(double share);
    // One picture: the share of its bytes sent.
    void showBytesSent(double share);
    // The upload ended well; `single` also counts the one picture.
    void showSuccess(bool single);
    void showFailure();
    // The box fades to alpha 0 in 0.7 s; then the mask and the box go and `gone` runs.
    void fadeOut(std::function<void()> gone);
    // Takes the mask and the box off the screen.
    void remove();

    // How far the mask (with the box on it) has appeared, and the box's own alpha as it
    // fades out: 0 to 1.
    double mennbanAlpha() const;
    double backAlpha() const;

    // "%.f％" of share × 100.
    static QString percentText(double share);
    // "%g/%ld": the whole part of count × share, and count.
    static QString countText(double share, qint64 count);

private:
    // Gives the view an opacity going from `from` to `to` in 0.7 s; then `done` runs.
    QGraphicsOpacityEffect* fade(QWidget* view, double from, double to, std::function<void()> done);
    void appearDone();

    QPointer<QWidget> m_mennban;
    QPointer<QWidget> m_back;
    Label* m_lab = nullptr;
    ProgressView* m_progress = nullptr;
    Label* m_perLab = nullptr;
    Label* m_qieLab = nullptr;
    qint64 m_count = 0;
    QPointer<QGraphicsOpacityEffect> m_appearing;
    QPointer<QGraphicsOpacityEffect> m_fading;
    std::shared_ptr<TimerHandle> m_animation;
};
