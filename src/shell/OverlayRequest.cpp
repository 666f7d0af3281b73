#include "shell/OverlayRequest.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Spinner.h"
#include "shell/ApiRequest.h"

#include <QPointer>
#include <QWidget>

namespace OverlayRequest {

void get(QWidget* view, const QString& base, const QString& path, QVariantMap params, GetData::Success success,
         GetData::Failure fail)
{
    QPointer<QWidget> covered(view);
    if (view)
        Spinner::showOver(view);
    // The blocks move on into the request, so that whatever they hold is let go on the main
    // thread, never by this task.
    env::scheduler().background([covered, base, path, params = std::move(params), success = std::move(success),
                                 fail = std::move(fail)]() mutable {
        ApiRequest::get(base, path, std::move(params), std::move(success), std::move(fail));
        env::scheduler().main([covered] {
            if (covered)
                Spinner::hideFrom(covered);
        });
    });
}

}  // namespace OverlayRequest
