#pragma once

#include "wallet/PinStepViewController.h"

// Changing the payment password, step 1: the current one is typed and checked by the server;
// when it passes, the second step takes the new one.
class changePassDetial : public PinStepViewController {
public:
    changePassDetial();

    // "下一步": the check. One at a time, also while the toast that leads on runs.
    void submit() override;
    void next() { submit(); }
};
