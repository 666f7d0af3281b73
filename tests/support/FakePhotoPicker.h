#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/PhotoPicker.h"

// A photo picker that gives back the pictures the test put in (at most maximumCount(), like
// the real one), or cancels. Answers later, on the main queue.
class FakePhotoPicker final : public PhotoPicker {
public:
    FakePhotoPicker(int maximumCount, QList<QImage> pictures, bool cancel = false)
        : PhotoPicker(maximumCount), pictures(std::move(pictures)), cancel(cancel) {}

    void present(QWidget* parent, Picked picked, Cancelled cancelled) override
    {
        ++presented;
        presentedOver = parent;
        const QList<QImage> chosen = pictures.mid(0, maximumCount());
        env::scheduler().main([chosen, cancel = cancel, picked = std::move(picked),
                               cancelled = std::move(cancelled)] {
            if (cancel) {
                if (cancelled)
                    cancelled();
            } else if (picked) {
                picked(chosen);
            }
        });
    }

    QList<QImage> pictures;
    bool cancel;
    int presented = 0;
    QWidget* presentedOver = nullptr;
};
