#include "accounts/BusinessCenterViewController.h"

void BusinessCenterViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("企业中心"));
}
