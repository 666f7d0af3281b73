#pragma once

#include "shell/BaseviewController.h"

class BusinessCenterViewController : public BaseviewController {
protected:
    void viewDidLoad() override;
};
