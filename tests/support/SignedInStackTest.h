#pragma once

#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/BaseviewController.h"
#include "support/ApiUiTest.h"

#include <QStringList>

#include <memory>

// A signed-in session in the phone window, against the fake API server: a navigation stack
// whose root is a plain screen, which the screen under test is pushed onto.
class SignedInStackTest : public ApiUiTest {
protected:
    static inline const QString kToken = QStringLiteral("tok-123");

    void SetUp() override
    {
        ApiUiTest::SetUp();
        environment().defaults->set("KTOKEN", kToken);
        root = std::make_shared<BaseviewController>();
        root->setTitle("消息");
        nav = std::make_shared<NavigationController>(root);
        window().setRootViewController(nav);
        drain();
    }

    void TearDown() override
    {
        nav.reset();
        root.reset();
        ApiUiTest::TearDown();
    }

    // Pushes the screen, animated, and lets it appear.
    template <typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        nav->pushViewController(screen, true);
        drain();
        return screen;
    }

    // The toast shows `text` alone for `seconds` of the scheduler's clock, then goes.
    void expectToastFor(const QString& text, double seconds)
    {
        EXPECT_EQ(driver().toastTexts(), QStringList{text});
        scheduler().advance(seconds - 0.1);
        drain();
        EXPECT_EQ(driver().toastTexts(), QStringList{text}) << "still there just before its time is out";
        scheduler().advance(0.2);
        drain();
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }

    // Waits until the client has handled `count` answers for the path in all.
    bool waitForHandled(const QString& apiPath, int count = 1)
    {
        return waitFor([&] { return requestLog().handled(path(apiPath)) >= count; });
    }

    // Requests the client started for the path.
    int requests(const QString& apiPath) { return requestLog().started(path(apiPath)); }

    std::shared_ptr<BaseviewController> root;
    std::shared_ptr<NavigationController> nav;
};
