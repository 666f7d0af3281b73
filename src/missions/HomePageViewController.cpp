#include "missions/HomePageViewController.h"

void HomePageViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("首页"));
}
