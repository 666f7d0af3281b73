#pragma once

#include "shell/BaseviewController.h"

class HomePageViewController : public BaseviewController {
protected:
    void viewDidLoad() override;
};
