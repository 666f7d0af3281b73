#pragma once

#include "shell/BaseviewController.h"
#include "shell/ScreenRegistry.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

// A screen that stands for one whose class belongs to another area: it keeps the class name it
// was created by and the properties its opener gave, and shows the "title" property.
class OpenedScreen : public BaseviewController {
public:
    OpenedScreen(QString className, QVariantMap properties)
        : className(std::move(className))
        , properties(std::move(properties))
    {
        setTitle(this->properties.value("title").toString());
    }

    // Registers a recording screen under the class name; `opened`, when given, is handed each
    // one made.
    static void stand(const QString& className, std::function<void(const std::shared_ptr<OpenedScreen>&)> opened = {})
    {
        ScreenRegistry::registerClass(className, [className, opened](const QVariantMap& properties) {
            auto screen = std::make_shared<OpenedScreen>(className, properties);
            if (opened)
                opened(screen);
            return std::static_pointer_cast<ViewController>(screen);
        });
    }

    QString className;
    QVariantMap properties;
};
