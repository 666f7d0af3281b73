#pragma once

#include "models/shell/TabBarModel.h"
#include "platform/ui/TabBarController.h"

#include <QList>

#include <optional>

class Resources;

// The tab bar the signed-in user works in: one navigation stack per entry of "MyTabBar.plist".
class MainViewController : public TabBarController {
public:
    // The tab list's file in the resource folder.
    static constexpr char kTabList[] = "MyTabBar.plist";

    // The tab list of the resource folder: nothing when the file is missing, unreadable or not
    // a list; entries that are not a dictionary of texts with exactly the four known keys are
    // skipped (and logged).
    static std::optional<QList<TabBarModel>> readTabList(const Resources& resources);
    // The tab list of the application's resources; none (logged) when it cannot be read.
    static QList<TabBarModel> loadConfigFile();
    // Creates each tab's screen by class name, each in its own navigation stack, in order;
    // a class nobody registered is skipped (and logged). The first tab is selected.
    void createViewControllers(const QList<TabBarModel>& models);

protected:
    void viewDidLoad() override;
};
