#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/PhotoAlbum.h"

#include <QList>

// An album that keeps the pictures in memory, or fails with the error text the test sets.
// Answers later, on the main queue.
class FakePhotoAlbum final : public PhotoAlbum {
public:
    void save(const QImage& picture, Completion completion) override
    {
        QString error = failure;
        if (error.isEmpty() && picture.isNull())
            error = QStringLiteral("The picture is empty");
        if (error.isEmpty())
            saved.append(picture);
        env::scheduler().main([error, completion = std::move(completion)] {
            if (completion)
                completion(error);
        });
    }

    QString failure;
    QList<QImage> saved;
};
