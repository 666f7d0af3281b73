/*
 * Reads the tab list from the resource folder and builds the tab bar from it. readTabList checks
 * each entry and returns models, and loadConfigFile turns a failed read into an empty list.
 * createViewControllers turns each model into a registered screen inside its own navigation stack.
 * It loads the view first, so viewDidLoad's white bar is in place before the tint and the tabs are
 * set.
 */
#include "shell/MainViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Resources.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "shell/ScreenRegistry.h"
#include "shell/widgets/ColorHelper.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcTabs, "quillora.tabs")

std::optional<QList<TabBarModel>> MainViewController::readTabList(const Resources& resources)
{
    const QString path = resources.path(QString::fromLatin1(kTabList));
    // An empty path means the resource was not found, so no read is tried.
    const auto root = path.isEmpty() ? std::nullopt : PlistFile::read(path);
    if (!root || root->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    static const QSet<QString> keys{"className", "title", "image1", "image2"};
    QList<TabBarModel> models;
    // The counter advances before the checks, so the log numbers entries from 1 in file order,
    // skipped ones included.
    int index = 0;
    for (const QVariant& entry : root->toList()) {
        ++index;
        const QVariantMap map = entry.toMap();
        // The size test plus the per-key test below mean exactly the four keys, each a string. An
        // entry with a fifth key, or with a number for "title", is dropped.
        bool valid = entry.typeId() == QMetaType::QVariantMap && map.size() == keys.size();
        for (auto it = map.constBegin(); valid && it != map.constEnd(); ++it)
            valid = keys.contains(it.key()) && it.value().typeId() == QMetaType::QString;
        if (!valid) {
            qCWarning(lcTabs) << "tab list entry" << index << "is not a tab; skipped";
            continue;
        }
        models.append({map.value("className").toString(), map.value("title").toString(),
                       map.value("image1").toString(), map.value("image2").toString()});
    }
    return models;
}

QList<TabBarModel> MainViewController::loadConfigFile()
{
    auto models = readTabList(env::resources());
    if (!models)
        qCWarning(lcTabs) << "the tab list is missing or not a list";
    return models.value_or(QList<TabBarModel>());
}

void MainViewController::createViewControllers(const QList<TabBarModel>& models)
{
    std::vector<std::shared_ptr<ViewController>> stacks;
    for (const TabBarModel& model : models) {
        auto screen = ScreenRegistry::create(model.className);
        if (!screen) {
            qCWarning(lcTabs) << "no screen class" << model.className << "; tab skipped";
            continue;
        }
        auto stack = std::make_shared<NavigationController>(screen);
        const TabBarItem item{model.title, model.image1, model.image2};
        // The screen and its stack get the same item.
        screen->setTabBarItem(item);
        stack->setTabBarItem(item);
        stacks.push_back(stack);
    }
    // Forces the view to load now, so viewDidLoad's settings come before the ones below.
    view();
    setViewControllers(std::move(stacks));
    tabBar()->setTintColor(getColor(QStringLiteral("#a16dda")));
    // If every tab was skipped, there is nothing to select.
    if (!viewControllers().empty())
        setSelectedIndex(0);
}

void MainViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // An opaque white bar.
    tabBar()->setBarTintColor(Qt::white);
}
