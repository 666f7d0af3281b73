#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/CameraPicker.h"

// A camera that gives back the shot the test put in, edited like the real one (a centred
// square), or cancels when there is no shot. Answers later, on the main queue.
class FakeCameraPicker final : public CameraPicker {
public:
    explicit FakeCameraPicker(QImage shot = {}) : shot(std::move(shot)) {}

    void present(QWidget* parent, Taken taken, Cancelled cancelled) override
    {
        ++presented;
        presentedOver = parent;
        env::scheduler().main([shot = shot, taken = std::move(taken), cancelled = std::move(cancelled)] {
            if (shot.isNull()) {
                if (cancelled)
                    cancelled();
            } else if (taken) {
                taken(shot, squareCrop(shot));
            }
        });
    }

    QImage shot;
    int presented = 0;
    QWidget* presentedOver = nullptr;
};
