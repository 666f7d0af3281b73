/*
 * Builds the upload overlay on the given screen view and holds the mask and the box through
 * guarded pointers, since both are children of that view. Animations go through fade(), which
 * attaches an opacity effect and keeps a single timer handle in m_animation. A new fade overwrites
 * that handle, so fadeOut() first ends the appearing fade through appearDone(). The show* methods
 * touch the labels and the bar only while the box still exists. The destructor stops the latest
 * fade and takes the overlay off the screen.
 */
#include "messages/PictureUploadBox.h"

#include "platform/core/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <QGraphicsOpacityEffect>

#include <cmath>

namespace {

Label* makeLabel(QWidget* parent, const QRectF& frame, const QString& text, double size, const QColor& color,
                 Qt::Alignment alignment)
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame.toRect());
    label->setFont(boldSystemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

PictureUploadBox::PictureUploadBox(QWidget* screenView, qint64 count)
    : m_count(count)
{
    const double W = screenView->width();
    // The platform's grey at alpha 0.5.
    auto* mask = new ColorView(QColor(0x7f, 0x7f, 0x7f, 128), screenView->rect(), screenView);
    mask->setObjectName(QStringLiteral("uploadMask"));
    mask->setHoldsPresses(true);
    m_mennban = mask;

    // Centred: at W 375 the box is 250 wide, starts at x 62.5 before rounding and sits at (height
    // - 70) / 2.
    auto* box = new ColorView(Qt::white, QRectF((W - 2 * W / 3) / 2, (screenView->height() - 70) / 2.0, 2 * W / 3, 70).toRect(),
                              mask);
    box->setObjectName(QStringLiteral("uploadBox"));
    box->setCornerRadius(5);
    m_back = box;

    m_lab = makeLabel(box, QRectF(0, 10, 2 * W / 3, 20), QStringLiteral("图片正在上传中，请稍等"), 14, Qt::black,
                      Qt::AlignCenter);
    m_progress = new ProgressView(box);
    // The bar, 8W / 15 wide from W / 15, leaves W / 15 on each side of the 10W / 15 box.
    m_progress->setGeometry(QRectF(W / 15, 30, 8 * W / 15, 30).toRect());
    m_progress->setProgress(0);
    // At W 375 the percentage runs from x 5 and the count from x 145, both 100 wide, so the count
    // ends 5 points inside the box.
    m_perLab = makeLabel(box, QRectF(W / 75, 40, 4 * W / 15, 20), QStringLiteral("0％"), 13, Colors::lightGrey,
                         Qt::AlignLeft | Qt::AlignVCenter);
    m_qieLab = makeLabel(box, QRectF(29 * W / 75, 40, 4 * W / 15, 20), QStringLiteral("0/%1").arg(count), 13,
                         Colors::lightGrey, Qt::AlignRight | Qt::AlignVCenter);
    mask->show();
    mask->raise();

    // An effect per widget at a time: the mask's while the whole appears, the box's as it
    // fades out.
    m_appearing = fade(mask, 0, 1, [this] { appearDone(); });
}

QGraphicsOpacityEffect* PictureUploadBox::fade(QWidget* view, double from, double to, std::function<void()> done)
{
    // The effect belongs to the view, and QWidget deletes any effect it already had when a new one
    // is installed.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(from);
    view->setGraphicsEffect(effect);
    // A tick that comes after the effect was deleted, for instance with its view, does nothing.
    QPointer<QGraphicsOpacityEffect> guarded(effect);
    m_animation = Animation::run(
        kFadeDuration,
        [guarded, from, to](double progress) {
            if (guarded)
                guarded->setOpacity(from + (to - from) * progress);
        },
        std::move(done));
    return effect;
}

void PictureUploadBox::appearDone()
{
    // Once the appearing effect is gone there is nothing to stop, so a later call from fadeOut()
    // returns here.
    if (!m_appearing)
        return;
    if (m_animation)
        m_animation->invalidate();
    // Without the effect the mask shows fully, matching the 1 that mennbanAlpha() reports once
    // m_appearing is empty.
    if (m_mennban)
        m_mennban->setGraphicsEffect(nullptr);  // deletes the effect
    m_appearing.clear();
}

void PictureUploadBox::fadeOut(std::function<void()> gone)
{
    appearDone();
    // The box is already gone: gone runs at once, with no fade.
    if (!m_back) {
        if (gone)
            gone();
        return;
    }
    m_fading = fade(m_back, 1, 0, std::move(gone));
}

double PictureUploadBox::mennbanAlpha() const
{
    if (!m_mennban)
        return 0;
    // While the mask appears this is the effect's current opacity; after that it is 1.
    return m_appearing ? m_appearing->opacity() : 1.0;
}

double PictureUploadBox::backAlpha() const
{
    if (!m_back)
        return 0;
    return m_fading ? m_fading->opacity() : 1.0;
}

PictureUploadBox::~PictureUploadBox()
{
    // The latest fade is stopped before the overlay is taken down.
    if (m_animation)
        m_animation->invalidate();
    remove();
}

QString PictureUploadBox::percentText(double share)
{
    // "%.f" rounds to a whole number: share 0.456 gives "46％".
    return QString::asprintf("%.f", share * 100) + QStringLiteral("％");
}

// Share 0.7 arriving as 0.69999999 with count 10 gives 6.9999999, which the added 0.0001 lifts to
// 7, so "7/10"; %g prints a whole number without decimals.
QString PictureUploadBox::countText(double share, qint64 count)
{
    // The share arrives in single precision (1/3 as 0.33333334): a whole count a hair under its
    // value still counts whole.
    return QString::asprintf("%g/%lld", std::floor(double(count) * share + 1e-4), static_cast<long long>(count));
}

void PictureUploadBox::showShareStored(double share)
{
    // The labels are raw pointers to children of the box, so each show* method checks the box
    // first.
    if (!m_back)
        return;
    m_progress->setProgress(share);
    m_perLab->setText(percentText(share));
    m_qieLab->setText(countText(share, m_count));
}

void PictureUploadBox::showBytesSent(double share)
{
    if (!m_back)
        return;
    m_progress->setProgress(share);
    m_perLab->setText(percentText(share));
}

void PictureUploadBox::showSuccess(bool single)
{
    if (!m_back)
        return;
    m_lab->setText(QStringLiteral("图片上传成功!"));
    m_perLab->setText(QStringLiteral("上传完成"));
    // With several pictures the count keeps whatever showShareStored() last set.
    if (single)
        m_qieLab->setText(QStringLiteral("1/1"));
}

void PictureUploadBox::showFailure()
{
    if (m_back)
        m_lab->setText(QStringLiteral("图片上传失败!"));
}

void PictureUploadBox::remove()
{
    // Deleting the mask takes the box and its labels with it; the pointers are cleared at once, so
    // later calls see no box even before the deletion happens.
    if (m_mennban) {
        m_mennban->hide();
        m_mennban->deleteLater();
    }
    m_mennban.clear();
    m_back.clear();
}
