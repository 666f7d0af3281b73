/*
 * Tests LocalCameraPermission, which takes the camera's authorization status and the answer to a
 * request from the [device] settings instead of asking anyone. A request is answered through the
 * environment's scheduler, never inside the call; the first answer is kept, and later requests get
 * that same answer. With the QtScheduler, the answer arrives on a thread other than the caller's.
 */
#include "platform/core/QtScheduler.h"
#include "platform/device/LocalCameraPermission.h"
#include "support/AppTest.h"

#include <QThread>

#include <atomic>
#include <optional>

namespace {

using Status = CameraPermission::Status;

// AppTest provides the settings, the scheduler, the environment and waitFor used below.
class CameraPermissionTest : public AppTest {};

// One row: the two settings, the status before any request, the answer expected, and the status
// after.
struct RequestCase {
    const char* permission;  // [device] camera_permission; empty is as if not set
    const char* grant;       // [device] camera_grant; empty is as if not set
    Status before;
    bool granted;
    Status after;
};

}  // namespace

TEST_F(CameraPermissionTest, RequestAnswersFromTheSettingsAndDecidesOnlyOnce)
{
    // An empty permission reads as authorized; the grant setting matters only when the status is
    // undetermined, and an empty grant then means yes; status names are matched without regard to
    // case.
    const RequestCase cases[] = {
        {"", "", Status::Authorized, true, Status::Authorized},
        {"authorized", "no", Status::Authorized, true, Status::Authorized},
        {"not_determined", "", Status::NotDetermined, true, Status::Authorized},
        {"not_determined", "yes", Status::NotDetermined, true, Status::Authorized},
        {"not_determined", "no", Status::NotDetermined, false, Status::Denied},
        {"denied", "yes", Status::Denied, false, Status::Denied},
        {"restricted", "yes", Status::Restricted, false, Status::Restricted},
        {"NOT_DETERMINED", "no", Status::NotDetermined, false, Status::Denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.permission) + " / " + c.grant);
        settings().setValue("device/camera_permission", c.permission);
        settings().setValue("device/camera_grant", c.grant);
        LocalCameraPermission camera(settings());
        EXPECT_EQ(camera.authorizationStatus(), c.before);

        std::optional<bool> answer;
        camera.requestAccess([&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        // Pending scheduler tasks run only here, which is when the answer is delivered.
        scheduler().runPending();
        EXPECT_EQ(answer, c.granted);
        EXPECT_EQ(camera.authorizationStatus(), c.after);

        // A second request gets the decision already made, whatever the user would say now.
        answer.reset();
        camera.requestAccess([&](bool granted) { answer = granted; });
        scheduler().runPending();
        EXPECT_EQ(answer, c.granted);
    }
}

TEST_F(CameraPermissionTest, AnswerArrivesOffTheMainThreadInTheApplication)
{
    // The real scheduler replaces the test one, so the callback runs on another thread and the
    // values it sets are atomics.
    environment().scheduler = std::make_shared<QtScheduler>();
    settings().setValue("device/camera_permission", "not_determined");
    LocalCameraPermission camera(settings());

    std::atomic<bool> answered{false};
    std::atomic<bool> granted{false};
    std::atomic<QThread*> thread{nullptr};
    camera.requestAccess([&](bool yes) {
        granted = yes;
        thread = QThread::currentThread();
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    EXPECT_TRUE(granted);
    EXPECT_NE(thread.load(), QThread::currentThread());
}

TEST_F(CameraPermissionTest, OpeningTheSettingsPageIsCounted)
{
    settings().setValue("device/camera_permission", "denied");
    LocalCameraPermission camera(settings());
    camera.openApplicationSettings();
    camera.openApplicationSettings();
    // Each call adds one to the count, and opening the page leaves the status as it was.
    EXPECT_EQ(camera.settingsOpenCount(), 2);
    EXPECT_EQ(camera.authorizationStatus(), Status::Denied);
}
