#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ImageView;
class LongPressGesture;
class PageControl;
class RemoteImageLoader;
class ScrollView;
class TapGesture;

// The full-screen picture viewer, presented modally: one page per picture of the object
// store, paged sideways on black. A tap closes it; a press held for a second offers to save the
// picture shown to the photo album.
// - Mission mode (the default): up to four pages, with page dots at the bottom; the save is
//   confirmed in an alert and its result shown in an alert.
// - Chat mode (`original`): a page for every picture, no dots; the save is offered in an
//   action sheet and its result shown in a toast. Only the page shown and its two neighbours
//   have an image view: the others are made as the person pages to them, and go once they are
//   no longer next to the page shown.
// A chat can hand over the keys of thousands of pictures: the viewer keeps at most kMaxPages of
// them, those around the first page, which stays the page of the key it was given.
class HLScrollViewPhoto : public ViewController {
public:
    static constexpr double kMinimumPressDuration = 1.0;
    // More than a person pages through, and few enough that every page's place on the paged
    // content stays within what a view can measure.
    static constexpr int kMaxPages = 1000;

    HLScrollViewPhoto();
    ~HLScrollViewPhoto() override;

    // The picture keys, in page order.
    const QStringList& Array() const { return m_array; }
    void setArray(const QStringList& keys) { m_array = keys; }
    // The page shown first (0-based).
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Chat mode when true.
    bool original() const { return m_original; }
    void setOriginal(bool original) { m_original = original; }

    // "http://" + picture host + "/" + key, one per key.
    const QStringList& imgNameArray() const { return m_imgNameArray; }
    ScrollView* scrollView() const { return m_scrollView; }
    // None in chat mode.
    PageControl* pageControl() const { return m_pageControl; }
    // The page image views made now, in page order (the mission mode's four always).
    QList<ImageView*> pageImageViews() const;
    // The image view of a page; none where no view is made for it now.
    ImageView* pageView(int page) const;
    // The page reached by the last scroll.
    int pagindex() const { return m_pagindex; }

    // The long press: the picture of the page shown is loaded into `pageimage` and, when the
    // press begins, the user is asked whether to save it.
    void saveImage();
    // The photo album's answer: an empty error text when the picture was saved.
    void image(const QImage& image, const QString& didFinishSavingWithError);

protected:
    void viewDidLoad() override;

private:
    void createUI();
    void updateImg();
    void forPrivateMsg();
    void create();
    void keepPagesAround();
    void showPagesAround(int page);
    void scrollViewDidEndDecelerating();
    void writePageImage();
    ImageView* makePageView(int page);

    QStringList m_array;
    int m_index = 0;
    bool m_original = false;

    QStringList m_imgNameArray;
    ScrollView* m_scrollView = nullptr;
    PageControl* m_pageControl = nullptr;
    QPointer<ImageView> m_leftImg;
    QPointer<ImageView> m_currentImg;
    QPointer<ImageView> m_rightImg;
    QPointer<ImageView> m_lastImg;
    QMap<int, QPointer<ImageView>> m_chatImages;  // by page
    int m_pagindex = 0;
    QPointer<ImageView> m_pageimage;
    TapGesture* m_tap = nullptr;
    LongPressGesture* m_longPress = nullptr;

    std::shared_ptr<RemoteImageLoader> m_loader;
};
