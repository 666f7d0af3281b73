#pragma once

#include "platform/ui/ViewController.h"

// The launch picture shown while a stored session token signs in again.
class AdvertisementViewController : public ViewController {
public:
    // Signs in with the stored token: the tab bar on success, else the sign-in stack.
    void load();

protected:
    void viewDidLoad() override;
};
