/*
 * Tests Window: its phone-sized geometry and key status, its size taken from settings, and
 * replacing its root view controller. For a new root, the old tree and whatever it presented are
 * released, with appearance events in a fixed order. Appearance waits until a hidden window is
 * shown. Also covered are finding the top view controller through tabs, stacks and presentations,
 * presenting and dismissing full screen, and ending editing on a tap that misses the field.
 * RecordingScreen writes events such as "A.load", "A+will" and "A-did" to a log that all screens
 * of one test share.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "support/UiTest.h"
#include "ui/RecordingScreen.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class WindowTest : public UiTest {
protected:
    std::shared_ptr<RecordingScreen> screen(const QString& name)
    {
        // Every screen made here writes to the same log, so the order of events across screens can
        // be checked.
        return std::make_shared<RecordingScreen>(name, log);
    }
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
};

TEST_F(WindowTest, IsThePhoneScreenAtTheTopLeftAndTheKeyWindow)
{
    EXPECT_EQ(window().size(), QSize(375, 667));
    EXPECT_EQ(window().pos(), QPoint(0, 0));
    EXPECT_EQ(Window::keyWindow(), &window());
    EXPECT_TRUE(window().isWindow());
}

class SmallWindowTest : public UiTest {
protected:
    QList<QPair<QString, QString>> initialSettings() const override
    {
        // The base settings are kept and only the screen size is added.
        auto values = UiTest::initialSettings();
        values << qMakePair(QString("screen/width"), QString("320"))
               << qMakePair(QString("screen/height"), QString("568"));
        return values;
    }
};

TEST_F(SmallWindowTest, TakesItsSizeFromTheSettings)
{
    EXPECT_EQ(window().size(), QSize(320, 568));
    EXPECT_EQ(Window::screenSize(), QSize(320, 568));
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    window().setRootViewController(nav);
    // A root navigation stack's top screen fills the whole smaller window.
    EXPECT_EQ(nav->topViewController()->view()->geometry(), QRect(0, 0, 320, 568));
}

TEST_F(WindowTest, ReplacingTheRootReleasesTheOldOneAndWhatItPresented)
{
    std::weak_ptr<ViewController> oldRoot;
    std::weak_ptr<ViewController> oldModal;
    {
        auto first = screen("A");
        auto modal = screen("M");
        oldRoot = first;
        oldModal = modal;
        window().setRootViewController(first);
        first->presentViewController(modal, false);
    }
    log->clear();
    auto second = screen("B");
    window().setRootViewController(second);
    // B loads and appears while M, the screen that was showing, disappears. A was covered by M and
    // so is not logged.
    EXPECT_EQ(*log, (QStringList{"B.load", "M-will", "B+will", "M-did", "B+did"}));
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_TRUE(oldModal.expired());
    EXPECT_EQ(window().rootViewController(), second);
    EXPECT_EQ(window().topViewController(), second);
    EXPECT_EQ(second->view()->geometry(), window().rect());
}

TEST_F(WindowTest, TheRootAppearsWhenTheWindowIsShown)
{
    Window hidden;
    auto a = screen("A");
    hidden.setRootViewController(a);
    // Setting the root of a window that is not shown only loads the screen.
    EXPECT_EQ(*log, QStringList{"A.load"});
    hidden.makeKeyAndVisible();
    // Appearance comes when the window is made key and visible, and it becomes the key window.
    EXPECT_EQ(*log, (QStringList{"A.load", "A+will", "A+did"}));
    EXPECT_EQ(Window::keyWindow(), &hidden);
}

TEST_F(WindowTest, TopViewControllerFollowsTabsStacksAndPresentedScreens)
{
    auto tabs = std::make_shared<TabBarController>();
    auto home = screen("Home");
    auto detail = screen("Detail");
    auto mine = screen("Mine");
    auto homeNav = std::make_shared<NavigationController>(home);
    tabs->setViewControllers({homeNav, std::make_shared<NavigationController>(mine)});
    window().setRootViewController(tabs);
    EXPECT_EQ(window().topViewController(), home);

    homeNav->pushViewController(detail, false);
    EXPECT_EQ(window().topViewController(), detail);
    tabs->setSelectedIndex(1);
    EXPECT_EQ(window().topViewController(), mine);

    auto login = screen("Login");
    auto loginNav = std::make_shared<NavigationController>(login);
    mine->presentViewController(loginNav, true);
    EXPECT_EQ(window().topViewController(), login);
    // The presentation is made from mine, but the presenting controller is the tab bar root. mine
    // itself records loginNav as what it presented.
    EXPECT_EQ(login->presentingViewController(), tabs);
    EXPECT_EQ(mine->presentedViewController(), loginNav);
}

TEST_F(WindowTest, PresentingFullScreenCoversWhatShowedAndDismissingBringsItBack)
{
    auto a = screen("A");
    window().setRootViewController(a);
    log->clear();
    auto m = screen("M");
    bool presented = false;
    a->presentViewController(m, true, [&] { presented = true; });
    // The completion has already run when the call returns, even for an animated presentation.
    EXPECT_TRUE(presented);
    EXPECT_EQ(*log, (QStringList{"M.load", "A-will", "M+will", "A-did", "M+did"}));
    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_EQ(m->view()->geometry(), window().rect());

    // A second presentation over a screen that already presents is refused.
    auto other = screen("O");
    a->presentViewController(other, false);
    EXPECT_EQ(a->presentedViewController(), m);

    log->clear();
    std::weak_ptr<ViewController> weakM = m;
    // Dropping the test's reference leaves the presentation as M's only owner, so the expired
    // check below shows that dismissal releases it.
    m.reset();
    bool dismissed = false;
    // The presented screen dismisses itself.
    weakM.lock()->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    // Dismissal mirrors presentation: M disappears while A reappears.
    EXPECT_EQ(*log, (QStringList{"M-will", "A+will", "M-did", "A+did"}));
    EXPECT_TRUE(weakM.expired());
    EXPECT_TRUE(a->view()->isVisible());
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(WindowTest, ATapOnTheEmptyBackgroundEndsEditing)
{
    auto a = std::make_shared<ViewController>();
    window().setRootViewController(a);
    auto* field = new QLineEdit(a->view());
    field->setGeometry(20, 100, 200, 30);
    field->show();
    auto* label = new QLabel("说明", a->view());
    label->setGeometry(20, 200, 200, 30);
    label->show();

    ASSERT_TRUE(driver().type(field, "abc"));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(field->hasFocus());

    // A tap on the field keeps the focus; one on a label or the background ends editing.
    driver().tap(field);
    EXPECT_TRUE(field->hasFocus());
    // A label does not take focus, so a tap on it ends editing just as the background does.
    driver().tap(label);
    EXPECT_FALSE(field->hasFocus());

    driver().tap(field);
    ASSERT_TRUE(field->hasFocus());
    // (300,500) lies clear of both the field and the label, on the screen's background.
    driver().tapAt(QPoint(300, 500));
    EXPECT_FALSE(field->hasFocus());
}

}  // namespace
