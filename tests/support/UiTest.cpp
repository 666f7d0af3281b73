/*
 * Adds a shown, active window and its driver after AppTest's set-up; tear-down drops them in
 * reverse before AppTest's.
 */
#include "support/UiTest.h"

#include <QApplication>

void UiTest::SetUp()
{
    AppTest::SetUp();
    m_window = std::make_unique<Window>();
    m_window->makeKeyAndVisible();
    QApplication::setActiveWindow(m_window.get());
    m_driver = std::make_unique<ScreenDriver>(m_window.get());
}

void UiTest::TearDown()
{
    m_driver.reset();
    m_window.reset();
    AppTest::TearDown();
}
