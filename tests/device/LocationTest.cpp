/*
 * Tests LocalLocationManager and LocalGeocoder, which answer authorization requests, positions and
 * place names from the [device] settings. Every answer is queued on the test scheduler and reaches
 * the delegate or callback only when runPending() runs. The manager comes from create() and
 * reports to a Delegate made of a status callback and a location callback. The tests cover which
 * status each setting gives, the rule that the position is delivered only once permission is
 * granted and updates have started, settings that give no position, destroying the manager or
 * replacing its delegate while answers are pending, and how place names are split.
 */
#include "platform/device/LocalGeocoder.h"
#include "platform/device/LocalLocationManager.h"
#include "support/AppTest.h"

#include <optional>

namespace {

using Status = LocationManager::AuthorizationStatus;

class LocationTest : public AppTest {
protected:
    // Records what the manager tells its delegate.
    struct Recorder {
        QList<Status> statuses;
        QList<QList<LocationManager::Location>> batches;

        LocationManager::Delegate delegate()
        {
            // The status callback comes first and the location callback second, as in the braces
            // at the setDelegate call further down.
            return {[this](Status s) { statuses.append(s); },
                    [this](const QList<LocationManager::Location>& l) { batches.append(l); }};
        }
    };
};

}  // namespace

TEST_F(LocationTest, ARequestMovesAnUndecidedStatusToTheConfiguredAnswer)
{
    struct Case {
        const char* setting;  // empty is as if not set
        bool always;          // which request is made
        std::optional<Status> answer;  // nothing: the status stays undetermined, nobody is told
    };
    // An empty setting grants when-in-use; the setting decides regardless of which request is
    // made, so "always" answers a when-in-use request with Always; not_determined leaves the
    // status as it is and calls nobody.
    const Case cases[] = {
        {"", false, Status::AuthorizedWhenInUse},
        {"when_in_use", true, Status::AuthorizedWhenInUse},
        {"always", true, Status::AuthorizedAlways},
        {"always", false, Status::AuthorizedAlways},
        {"denied", false, Status::Denied},
        {"restricted", true, Status::Restricted},
        {"not_determined", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        settings().setValue("device/location_authorization", c.setting);
        auto manager = LocalLocationManager::create(settings());
        Recorder recorder;
        manager->setDelegate(recorder.delegate());
        EXPECT_EQ(manager->authorizationStatus(), Status::NotDetermined);

        c.always ? manager->requestAlwaysAuthorization() : manager->requestWhenInUseAuthorization();
        EXPECT_TRUE(recorder.statuses.isEmpty()) << "told inside the call";
        scheduler().runPending();
        // A case with no answer expects the status to stay NotDetermined.
        EXPECT_EQ(manager->authorizationStatus(), c.answer.value_or(Status::NotDetermined));
        EXPECT_EQ(recorder.statuses, c.answer ? QList<Status>{*c.answer} : QList<Status>{});

        // Once decided, asking again changes nothing and tells nobody.
        manager->requestWhenInUseAuthorization();
        manager->requestAlwaysAuthorization();
        scheduler().runPending();
        // Across both rounds of requests, the delegate hears at most one status.
        EXPECT_EQ(recorder.statuses.size(), c.answer ? 1 : 0);
    }
}

TEST_F(LocationTest, ThePositionComesOnceAfterUpdatesStartWithPermission)
{
    settings().setValue("device/latitude", "39.9042");
    settings().setValue("device/longitude", "116.4074");
    auto manager = LocalLocationManager::create(settings());
    manager->setDesiredAccuracy(LocationManager::kAccuracyBest);
    manager->setDistanceFilter(10.0);
    // The distance filter reads back as it was set.
    EXPECT_EQ(manager->distanceFilter(), 10.0);
    Recorder recorder;
    manager->setDelegate(recorder.delegate());

    // Not yet allowed: nothing, and the position is still owed.
    manager->startUpdatingLocation();
    scheduler().runPending();
    EXPECT_TRUE(recorder.batches.isEmpty());

    manager->requestWhenInUseAuthorization();
    // The second start comes after permission and delivers the position that is still owed.
    manager->startUpdatingLocation();
    EXPECT_TRUE(recorder.batches.isEmpty()) << "delivered inside the call";
    scheduler().runPending();
    ASSERT_EQ(recorder.batches.size(), 1);
    ASSERT_EQ(recorder.batches[0].size(), 1);
    // The single position is the configured latitude and longitude.
    EXPECT_DOUBLE_EQ(recorder.batches[0][0].latitude, 39.9042);
    EXPECT_DOUBLE_EQ(recorder.batches[0][0].longitude, 116.4074);

    // A further start after the position has been delivered sends nothing new.
    manager->startUpdatingLocation();
    scheduler().runPending();
    EXPECT_EQ(recorder.batches.size(), 1);
}

TEST_F(LocationTest, NoPositionWithoutCoordinatesOrWhenDenied)
{
    struct Case {
        const char* authorization;
        const char* latitude;
        const char* longitude;
    };
    // No coordinates, a missing longitude, a latitude that is not a number, a latitude of 95
    // (beyond ±90), and a denied authorization each give no position.
    const Case cases[] = {
        {"always", "", ""},
        {"always", "39.9", ""},
        {"always", "north", "116.4"},
        {"always", "95", "116.4"},
        {"denied", "39.9", "116.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.authorization << " " << c.latitude << "," << c.longitude);
        settings().setValue("device/location_authorization", c.authorization);
        settings().setValue("device/latitude", c.latitude);
        settings().setValue("device/longitude", c.longitude);
        auto manager = LocalLocationManager::create(settings());
        Recorder recorder;
        manager->setDelegate(recorder.delegate());
        manager->requestAlwaysAuthorization();
        manager->startUpdatingLocation();
        scheduler().runPending();
        EXPECT_TRUE(recorder.batches.isEmpty());
    }
}

TEST_F(LocationTest, NothingIsDeliveredAfterTheManagerIsGone)
{
    settings().setValue("device/latitude", "31.2");
    settings().setValue("device/longitude", "121.5");
    Recorder recorder;
    {
        auto manager = LocalLocationManager::create(settings());
        manager->setDelegate(recorder.delegate());
        manager->requestWhenInUseAuthorization();
        manager->startUpdatingLocation();
    }
    scheduler().runPending();
    EXPECT_TRUE(recorder.statuses.isEmpty());
    EXPECT_TRUE(recorder.batches.isEmpty());
}

TEST_F(LocationTest, TheDelegateMayBeReplacedFromInsideItsOwnCall)
{
    auto manager = LocalLocationManager::create(settings());
    int calls = 0;
    manager->setDelegate({[&, raw = manager.get()](Status) {
                              // Clears the delegate while its own callback is running; the test
                              // expects exactly one call and an orderly return.
                              raw->setDelegate({});
                              ++calls;
                          },
                          nullptr});
    manager->requestWhenInUseAuthorization();
    scheduler().runPending();
    EXPECT_EQ(calls, 1);
}

TEST_F(LocationTest, GeocoderGivesTheConfiguredPlacesInOrder)
{
    struct Case {
        QVariant names;  // as the INI reader gives it: text, or a list when unquoted with commas
        QStringList expected;
    };
    // Text is split at commas, each piece is trimmed and empty pieces are dropped; a list has each
    // item trimmed; ",," and "" both give no places.
    const Case cases[] = {
        {QString("清华大学, 海淀区 ,北京市"), {"清华大学", "海淀区", "北京市"}},
        {QStringList{"清华大学", " 海淀区 ", "北京市"}, {"清华大学", "海淀区", "北京市"}},
        {QString("Main Library"), {"Main Library"}},
        {QString(",,"), {}},
        {QString(""), {}},
    };
    {
        LocalGeocoder unset(settings());
        // Starts non-empty so the check below shows the callback replaced it with an empty list.
        QList<Geocoder::Place> none{{"x"}};
        unset.reverseGeocodeLocation(0, 0, [&](const QList<Geocoder::Place>& p, const QString&) { none = p; });
        scheduler().runPending();
        EXPECT_TRUE(none.isEmpty());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.toString().toStdString());
        settings().setValue("device/place_names", c.names);
        LocalGeocoder geocoder(settings());
        std::optional<QStringList> names;
        QString error = "unset";
        geocoder.reverseGeocodeLocation(40.0, 116.3, [&](const QList<Geocoder::Place>& places, const QString& e) {
            names = QStringList();
            for (const auto& p : places)
                names->append(p.name);
            error = e;
        });
        EXPECT_FALSE(names.has_value()) << "answered inside the call";
        scheduler().runPending();
        EXPECT_EQ(names, c.expected);
        // A successful lookup reports an empty error string.
        EXPECT_EQ(error, QString());
    }
}
