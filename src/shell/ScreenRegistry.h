#pragma once

#include <QString>

#include <functional>
#include <memory>

class ViewController;

// Screens that are created by class name: the tab roots named in the tab list, and the
// sign-in screen that the shell installs without depending on the accounts screens.
namespace ScreenRegistry {

using Factory = std::function<std::shared_ptr<ViewController>()>;

void registerClass(const QString& className, Factory factory);
bool isRegistered(const QString& className);
// A new screen of that class; null for a name nobody registered.
std::shared_ptr<ViewController> create(const QString& className);

template <typename T>
void registerClass(const QString& className)
{
    registerClass(className, [] { return std::make_shared<T>(); });
}

}  // namespace ScreenRegistry
