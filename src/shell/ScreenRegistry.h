#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ViewController;

// Screens that are created by class name: the tab roots named in the tab list, the sign-in
// screen that the shell installs without depending on the accounts screens, and the screens
// that one area opens in another (the chat from a mission's detail, the report from the
// chat…), so that the areas do not depend on each other.
//
// A screen opened across areas gets what its opener sets before the push as properties named
// after the screen's own setters, without "set" ("user_id", "mission_id", "title", "money"…);
// the screen's factory reads those it knows.
namespace ScreenRegistry {

using Factory = std::function<std::shared_ptr<ViewController>(const QVariantMap& properties)>;

void registerClass(const QString& className, Factory factory);
bool isRegistered(const QString& className);
// A new screen of that class, given the properties; null for a name nobody registered.
std::shared_ptr<ViewController> create(const QString& className, const QVariantMap& properties = {});

// A screen that takes no properties (the title, when given, is still set).
template <typename T>
void registerClass(const QString& className)
{
    registerClass(className, [](const QVariantMap& properties) -> std::shared_ptr<ViewController> {
        auto screen = std::make_shared<T>();
        if (properties.contains(QStringLiteral("title")))
            screen->setTitle(properties.value(QStringLiteral("title")).toString());
        return screen;
    });
}

}  // namespace ScreenRegistry
