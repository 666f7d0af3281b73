/*
 * The driver is built over the window and torn down first, then the window, before the API
 * fixture.
 */
#include "support/ApiUiTest.h"

#include <QApplication>

void ApiUiTest::SetUp()
{
    ApiTest::SetUp();
    m_window = std::make_unique<Window>();
    m_window->makeKeyAndVisible();
    QApplication::setActiveWindow(m_window.get());
    m_driver = std::make_unique<ScreenDriver>(m_window.get());
}

void ApiUiTest::TearDown()
{
    m_driver.reset();
    m_window.reset();
    ApiTest::TearDown();
}
