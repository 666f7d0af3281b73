#pragma once

#include "shell/BaseviewController.h"

// About us ("关于我们"): the logo and two lines about the company, from the settings
// ("about/line1", "about/line2").
class GYWMViewController : public BaseviewController {
protected:
    void viewDidLoad() override;
};
