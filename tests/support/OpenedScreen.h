#pragma once

#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// A screen that stands for one whose class belongs to another area: registered under that
// class's name, it keeps the properties its opener gave (and shows the title among them), so
// that a test sees what was pushed. Needs the shell.
class OpenedScreen : public BaseviewController {
public:
    OpenedScreen(QString className, QVariantMap properties)
        : className(std::move(className))
        , properties(std::move(properties))
    {
        setTitle(this->properties.value(QStringLiteral("title")).toString());
    }

    // Stands in for each of the classes until they are registered again.
    static void registerAs(const QStringList& classNames)
    {
        for (const QString& className : classNames) {
            ScreenRegistry::registerClass(className, [className](const QVariantMap& properties) {
                return std::make_shared<OpenedScreen>(className, properties);
            });
        }
    }

    QString className;
    QVariantMap properties;
};
