#pragma once

#include "models/shell/TabBarModel.h"
#include "platform/ui/TabBarController.h"

#include <QList>

// The tab bar the signed-in user works in: one navigation stack per entry of "MyTabBar.plist".
class MainViewController : public TabBarController {
public:
    // The tab list from the resources; entries that are not a dictionary of texts with
    // exactly the four known keys are skipped (and logged).
    static QList<TabBarModel> loadConfigFile();
    // Creates each tab's screen by class name, each in its own navigation stack, in order;
    // a class nobody registered is skipped (and logged). The first tab is selected.
    void createViewControllers(const QList<TabBarModel>& models);

protected:
    void viewDidLoad() override;
};
