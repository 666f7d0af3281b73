#pragma once

#include "shell/BaseviewController.h"

class TaskManageViewController : public BaseviewController {
protected:
    void viewDidLoad() override;
};
