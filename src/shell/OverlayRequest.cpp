#include "shell/OverlayRequest.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/net/MainThread.h"
#include "platform/ui/Spinner.h"
#include "shell/ApiRequest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace OverlayRequest {

namespace {

struct Blocks {
    GetData::Success success;
    GetData::Failure fail;
};

// The blocks hold what asked for the request, often a screen, which is destroyed on the main
// thread only: whichever thread lets go of them last, they are destroyed there.
std::shared_ptr<Blocks> releasedOnTheMainThread(GetData::Success success, GetData::Failure fail)
{
    return std::shared_ptr<Blocks>(new Blocks{std::move(success), std::move(fail)}, [](Blocks* blocks) {
        if (!QCoreApplication::instance()) {
            delete blocks;
            return;
        }
        MainThread::run([blocks] { delete blocks; });
    });
}

}  // namespace

void get(QWidget* view, const QString& base, const QString& path, QVariantMap params, GetData::Success success,
         GetData::Failure fail)
{
    QPointer<QWidget> covered(view);
    if (view)
        Spinner::showOver(view);
    auto blocks = releasedOnTheMainThread(std::move(success), std::move(fail));
    env::scheduler().background([covered, base, path, params = std::move(params), blocks]() mutable {
        ApiRequest::get(
            base, path, std::move(params),
            [blocks](const QJsonObject& answer) {
                if (blocks->success)
                    blocks->success(answer);
            },
            [blocks](const HttpError& error) {
                if (blocks->fail)
                    blocks->fail(error);
            });
        // The request holds the blocks now; this task lets go of them at once, not when the
        // worker drops it.
        blocks.reset();
        env::scheduler().main([covered] {
            if (covered)
                Spinner::hideFrom(covered);
        });
    });
}

}  // namespace OverlayRequest
