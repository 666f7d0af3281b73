#pragma once

#include "platform/ui/Window.h"
#include "support/AppTest.h"
#include "support/ScreenDriver.h"

#include <memory>

// The fixture of tests that show screens: AppTest's services plus a shown, active phone
// window and a driver for it.
class UiTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Window& window() { return *m_window; }
    ScreenDriver& driver() { return *m_driver; }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
};
