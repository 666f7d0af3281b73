#pragma once

#include "platform/ui/Window.h"
#include "support/ScreenDriver.h"

#include <QApplication>

#include <memory>

// Adds to a fixture the phone window, shown and active, and a screen driver over it.
template <class Base>
class WithWindow : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        QApplication::setActiveWindow(m_window.get());
        m_driver = std::make_unique<ScreenDriver>(m_window.get());
    }

    void TearDown() override
    {
        m_driver.reset();
        m_window.reset();
        Base::TearDown();
    }

    Window& window() { return *m_window; }
    ScreenDriver& driver() { return *m_driver; }

    // A plain view covering the window, shown, for views tested outside a screen.
    QWidget* newPage()
    {
        auto* page = new QWidget(m_window.get());
        page->setGeometry(m_window->rect());
        page->show();
        return page;
    }

private:
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
};
