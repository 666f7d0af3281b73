#pragma once

#include "platform/ui/NavigationItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class NavigationController;
class TabBarController;
class ViewEventFilter;
class Window;

// What a screen shows in its tab bar when it is a tab of a TabBarController.
struct TabBarItem {
    QString title;
    QString imageName;
    QString selectedImageName;
};

// A screen: a plain object held by std::shared_ptr that owns its root view, made on first use
// of view(). Containers (navigation and tab controllers, the window, presentation) call the
// appearance methods around every change of what is on screen.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    // How a presented screen covers the window: FullScreen replaces what was shown (which
    // disappears); OverFullScreen lays itself over it (alerts).
    enum class PresentationStyle { FullScreen, OverFullScreen };

    ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    virtual ~ViewController();

    // The root view, loaded on first use (loadView, then viewDidLoad).
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    // After the root view changed size.
    virtual void viewDidLayoutSubviews();
    virtual void didReceiveMemoryWarning();
    // A press on the view's empty background (nothing on it took the press). Ends editing.
    virtual void touchesBegan();

    // Ends the editing of the window's focused input if it lies inside the view (clears the
    // focus of any other widget there); returns whether an input was being edited.
    bool endEditing();

    // Setting the title also sets the navigation item's title.
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    const NavigationItem& navigationItem() const { return m_navigationItem; }

    TabBarItem tabBarItem() const { return m_tabBarItem; }
    void setTabBarItem(const TabBarItem& item);

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // Automatic scroll insets: the first scroll view or table of the view (the view itself, or
    // its first direct child that is a scroll area and takes insets) gets a top inset of 64
    // under a translucent navigation bar and a bottom inset of 49 above a visible tab bar. On
    // unless the screen turns it off (before it appears); applied whenever the screen is about
    // to appear and when its view changes size.
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_adjustsScrollViewInsets = adjusts; }

    // The container this screen is a child of, if any.
    std::shared_ptr<ViewController> parentViewController() const;
    // The nearest navigation stack / tab bar controller among the containers above.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal screens, shown over the whole window. While a presented screen shows, the input
    // that was being edited under it is not: the keyboard goes down and the input keeps its
    // text. Once the screen is dismissed (and the completion has run), the input is edited
    // again if it still shows and no other input took the keyboard meanwhile; a screen
    // presented in its place (an alert's action opening the next alert) carries that on.
    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this one presents; on a presented screen that presents nothing,
    // dismisses itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // Presentation goes through the outermost container: a screen in a stack presents (and
    // is presented) through the stack's outermost container.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;

    // The child that shows now (a stack's top, the selected tab); none for a plain screen.
    virtual std::shared_ptr<ViewController> visibleChildViewController() const { return nullptr; }

    // Between viewWillAppear and viewWillDisappear.
    bool isAppearing() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }

    // Appearance transitions, forwarded to the visible child. Containers call these; a begin
    // that does not change the state does nothing. A screen that begins to disappear ends the
    // editing inside its view.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    // Makes the root view; the default is a plain widget. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad();
    void setView(QWidget* view);

    // For containers: adopt or release a child.
    void adoptChild(ViewController& child);
    static void releaseChild(ViewController& child);
    static void detachChildView(ViewController& child) { child.detachView(); }
    // Takes the view out of whatever holds it (hidden, without parent) so that it can live on
    // with its screen.
    void detachView();

private:
    friend class ViewEventFilter;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    Window* hostWindow() const;
    // After a dismissal: gives the input back its editing, or hands it on to what stands over
    // the presenter now.
    static void resumeEditing(const QPointer<QWidget>& input, ViewController& presenter);
    void viewPressed();
    void adjustScrollViewInsets();

    QPointer<QWidget> m_view;
    ViewEventFilter* m_filter = nullptr;
    bool m_loading = false;
    QString m_title;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_adjustsScrollViewInsets = true;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;

    // The container holding this screen; it clears the pointer when it lets go or goes.
    ViewController* m_parent = nullptr;
    // Presentation: the presenter holds the presented screen; the presented one points back.
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    // On a presented screen: the input whose editing its presentation ended.
    QPointer<QWidget> m_editingToResume;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
};
