#include "missions/TaskManageViewController.h"

void TaskManageViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("任务管理"));
}
