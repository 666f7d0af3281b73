#pragma once

#include "shell/BaseviewController.h"

class NewsViewController : public BaseviewController {
protected:
    void viewDidLoad() override;
};
