#pragma once

#include "platform/ui/Window.h"
#include "support/ApiTest.h"
#include "support/ScreenDriver.h"

#include <memory>

// ApiTest with the phone window shown and a screen driver over it.
class ApiUiTest : public ApiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Window& window() { return *m_window; }
    ScreenDriver& driver() { return *m_driver; }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
};
