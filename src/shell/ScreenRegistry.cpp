/*
 * Keeps one process-wide table from class name to factory. Registering a name again replaces its
 * factory, and create calls the factory with the given properties or returns null.
 */
#include "shell/ScreenRegistry.h"

#include <QHash>

namespace ScreenRegistry {

namespace {
QHash<QString, Factory>& factories()
{
    static QHash<QString, Factory> table;
    return table;
}
}  // namespace

void registerClass(const QString& className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

bool isRegistered(const QString& className)
{
    return factories().contains(className);
}

std::shared_ptr<ViewController> create(const QString& className, const QVariantMap& properties)
{
    const auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(properties);
}

}  // namespace ScreenRegistry
