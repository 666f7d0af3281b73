#include "messages/NewsViewController.h"

void NewsViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("消息"));
}
