#pragma once

#include "platform/device/CameraPicker.h"

// The camera of this machine: a file dialog choosing one image file that stands for the shot.
class LocalCameraPicker final : public CameraPicker {
public:
    void present(QWidget* parent, Taken taken, Cancelled cancelled) override;
};
