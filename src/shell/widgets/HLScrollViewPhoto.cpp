/*
 * Shows pictures from object-store keys as full-screen pages of a paged scroll view. `viewDidLoad`
 * fixes the order: trim the keys, turn them into URLs, build the scroll view, make the mission
 * mode's four pages and dots or the chat mode's pages around the first one, then add the gestures.
 * Scrolling updates `m_pagindex`, the dots and, in chat mode, which pages have views. A long press
 * loads the shown page's picture into a hidden view and asks; on yes the photo album saves it and
 * `image` reports the answer.
 */
#include "shell/widgets/HLScrollViewPhoto.h"

#include "platform/core/Environment.h"
#include "platform/device/PhotoAlbum.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Background.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGesture.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/widgets/PictureUrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Mission mode always makes this many page views, whatever the number of keys.
constexpr int kMissionPages = 4;
constexpr int kPageControlHeight = 50;

// The chat mode's failure text, also the reason given in the mission mode when the page's
// picture has not arrived yet.
const char* const kSaveFailedText = "图片保存失败，请重试";

QSize screenSize(QWidget* fallback)
{
    if (Window* window = Window::keyWindow())
        return window->size();
    return fallback->size();
}

}  // namespace

// A loader set in the environment is used when present, else a new RemoteImageLoader; the pages
// and the picture to save both load through this one loader.
HLScrollViewPhoto::HLScrollViewPhoto()
    : m_loader(Environment::current().imageLoader ? Environment::current().imageLoader
                                                  : std::make_shared<RemoteImageLoader>())
{
}

HLScrollViewPhoto::~HLScrollViewPhoto() = default;

QList<ImageView*> HLScrollViewPhoto::pageImageViews() const
{
    QList<ImageView*> views;
    // Chat views come from the map in key order, so the list is in page order but holds only pages
    // that have a view now; views already deleted are skipped.
    if (m_original) {
        for (const auto& view : m_chatImages) {
            if (view)
                views.append(view.data());
        }
    } else {
        // Mission mode lists its four views in a fixed order, including any that are gone, which
        // appear as null.
        views = {m_leftImg.data(), m_currentImg.data(), m_rightImg.data(), m_lastImg.data()};
    }
    return views;
}

ImageView* HLScrollViewPhoto::pageView(int page) const
{
    if (m_original)
        return m_chatImages.value(page).data();
    const QList<ImageView*> views = pageImageViews();
    return page >= 0 && page < views.size() ? views.at(page) : nullptr;
}

void HLScrollViewPhoto::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Trimming must come before the URLs and the scroll view are built, because both take their
    // size and offset from m_array and m_index.
    keepPagesAround();
    m_imgNameArray.clear();
    for (const QString& key : m_array)
        m_imgNameArray.append(PictureUrl::full(key));
    m_pagindex = m_index;

    createUI();
    if (m_original)
        forPrivateMsg();
    else
        updateImg();
    create();
}

void HLScrollViewPhoto::createUI()
{
    QWidget* root = view();
    const QSize screen = screenSize(root);
    fillBackground(root, Qt::black);

    m_scrollView = new ScrollView(root);
    m_scrollView->setObjectName(QStringLiteral("photoScrollView"));
    m_scrollView->setGeometry(0, 0, screen.width(), screen.height());
    m_scrollView->setBackgroundColor(Qt::black);
    m_scrollView->setPagingEnabled(true);
    // Content is one screen wide per key: 5 keys on a 375-wide screen give 1875 points, and the
    // offset for index 2 is 750.
    m_scrollView->setContentSize(QSize(screen.width() * int(m_array.size()), screen.height()));
    m_scrollView->setContentOffset(QPoint(screen.width() * m_index, 0));
    m_scrollView->setDidEndDecelerating([this] { scrollViewDidEndDecelerating(); });
}

ImageView* HLScrollViewPhoto::makePageView(int page)
{
    const QSize size = m_scrollView->size();
    auto* imageView = new ImageView(m_scrollView->contentView());
    imageView->setObjectName(QStringLiteral("photoPage%1").arg(page));
    // Page n sits n widths along the content, so page 3 on a 375-wide view starts at x 1125.
    imageView->setGeometry(page * size.width(), 0, size.width(), size.height());
    imageView->setBackgroundColor(Qt::black);
    imageView->setContentMode(ImageView::ContentMode::AspectFit);
    if (page < m_imgNameArray.size())
        m_loader->setImageWithURL(imageView, m_imgNameArray.at(page));
    imageView->show();
    return imageView;
}

// Mission mode: four pages at most, and the page dots.
void HLScrollViewPhoto::updateImg()
{
    m_leftImg = makePageView(0);
    m_currentImg = makePageView(1);
    m_rightImg = makePageView(2);
    m_lastImg = makePageView(kMissionPages - 1);

    const QSize screen = m_scrollView->size();
    m_pageControl = new PageControl(view());
    m_pageControl->setObjectName(QStringLiteral("photoPageControl"));
    m_pageControl->setGeometry(0, screen.height() - kPageControlHeight, screen.width(), kPageControlHeight);
    m_pageControl->setNumberOfPages(int(m_array.size()));
    m_pageControl->setCurrentPage(m_index);
    m_pageControl->raise();
}

// At most kMaxPages keys, as many before the first page as after it where the keys allow; the
// first page keeps its key.
void HLScrollViewPhoto::keepPagesAround()
{
    const qsizetype count = m_array.size();
    if (count <= kMaxPages)
        return;
    const qsizetype index = std::clamp<qsizetype>(m_index, 0, count - 1);
    // Example: 3000 keys with index 2500 give first = clamp(2000, 0, 2000) = 2000, keeping keys
    // 2000 to 2999 with index 500; index 10 gives first 0 and keeps index 10.
    const qsizetype first = std::clamp<qsizetype>(index - kMaxPages / 2, 0, count - kMaxPages);
    m_array = m_array.mid(first, kMaxPages);
    m_index = int(index - first);
}

// Chat mode: a page for every picture, no dots; image views for the page shown and its
// neighbours.
void HLScrollViewPhoto::forPrivateMsg()
{
    showPagesAround(m_index);
}

void HLScrollViewPhoto::showPagesAround(int page)
{
    // Views more than one page away are hidden and left to deleteLater, which deletes them from
    // the event loop; their map entries go at once.
    for (auto it = m_chatImages.begin(); it != m_chatImages.end();) {
        if (std::abs(it.key() - page) <= 1) {
            ++it;
            continue;
        }
        if (it.value()) {
            it.value()->hide();
            it.value()->deleteLater();
        }
        it = m_chatImages.erase(it);
    }
    for (int near = page - 1; near <= page + 1; ++near) {
        // A neighbour gets a view only when it lies inside the key list and has none yet, so
        // calling again for the same page makes nothing new.
        if (near >= 0 && near < m_array.size() && !m_chatImages.value(near))
            m_chatImages.insert(near, makePageView(near));
    }
}

void HLScrollViewPhoto::create()
{
    m_tap = new TapGesture(m_scrollView, [this] { dismissViewController(true); });
    m_longPress = new LongPressGesture(m_scrollView, [this] { saveImage(); });
    m_longPress->setMinimumPressDuration(kMinimumPressDuration);
}

void HLScrollViewPhoto::scrollViewDidEndDecelerating()
{
    const int width = m_scrollView->width();
    // Before layout the width can be zero, and dividing by it would fail; the scroll is ignored
    // then.
    if (width <= 0)
        return;
    // The page is the offset divided by the width, floored: offset 749 on a 375-wide view is page
    // 1.
    m_pagindex = int(std::floor(double(m_scrollView->contentOffset().x()) / width));
    if (m_pageControl)
        m_pageControl->setCurrentPage(m_pagindex);
    if (m_original)
        showPagesAround(m_pagindex);
}

void HLScrollViewPhoto::saveImage()
{
    int page = m_pagindex;
    if (m_original) {
        const int width = m_scrollView->width();
        page = width > 0 ? int(std::floor(double(m_scrollView->contentOffset().x()) / width)) : 0;
    }

    // The page's picture, from the loader's cache when the page shows it already.
    delete m_pageimage.data();
    m_pageimage = new ImageView(view());
    m_pageimage->hide();
    if (page >= 0 && page < m_imgNameArray.size())
        m_loader->setImageWithURL(m_pageimage.data(), m_imgNameArray.at(page));

    // The gesture calls once, as the press begins: one question per press.
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The save goes through a weak pointer, so an answer given after the viewer is gone does
    // nothing.
    auto save = [weak] {
        if (auto self = std::static_pointer_cast<HLScrollViewPhoto>(weak.lock()))
            self->writePageImage();
    };
    if (m_original) {
        auto sheet = AlertController::create(QString(), QString(), AlertController::Style::ActionSheet);
        sheet->addAction(QStringLiteral("保存图片"), AlertAction::Style::Default, save);
        sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel, {}, Colors::darkText);
        presentViewController(sheet, true);
    } else {
        auto alert = AlertController::create(QStringLiteral("提示"), QStringLiteral("是否保存图片到本地"));
        alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
        alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default, save);
        presentViewController(alert, true);
    }
}

void HLScrollViewPhoto::writePageImage()
{
    const QImage picture = m_pageimage ? m_pageimage->image().toImage() : QImage();
    if (picture.isNull()) {
        // The picture has not arrived (or could not be loaded): nothing was saved.
        image(picture, QString::fromUtf8(kSaveFailedText));
        return;
    }
    const std::shared_ptr<PhotoAlbum> album = Environment::current().photoAlbum;
    if (!album) {
        image(picture, QString::fromUtf8(kSaveFailedText));
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    album->save(picture, [weak, picture](const QString& error) {
        if (auto self = std::static_pointer_cast<HLScrollViewPhoto>(weak.lock()))
            self->image(picture, error);
    });
}

void HLScrollViewPhoto::image(const QImage&, const QString& didFinishSavingWithError)
{
    const bool saved = didFinishSavingWithError.isEmpty();
    if (m_original) {
        // Chat mode shows the fixed failure text rather than the album's error text, and keeps it
        // up twice as long as the success text.
        if (saved)
            Toast::showText(view(), QStringLiteral("图片保存成功！"), 1.0);
        else
            Toast::showText(view(), QString::fromUtf8(kSaveFailedText), 2.0);
        return;
    }
    auto alert = AlertController::create(QStringLiteral("提示"),
                                         saved ? QStringLiteral("成功保存到相册") : didFinishSavingWithError);
    alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default);
    presentViewController(alert, true);
}
