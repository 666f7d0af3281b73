/*
 * Tests NotificationCenter. Observers register by name, optionally for one sender, and stay
 * registered only while their token lives. A post reaches the observers of its name whose sender
 * matches or who named no sender.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(NotificationCenterTest, DeliversByNameAndSender)
{
    auto center = std::make_shared<NotificationCenter>();
    int popupA = 0, popupB = 0;
    QStringList anyone;
    int first = 1, second = 2;

    // With no sender named, this observer gets all three posts, including those made with a
    // sender.
    auto tokenAny = center->observe("CustomKey", [&](const Notification& n) { anyone << n.object.toString(); });
    auto tokenA = center->observe("CustomKey", [&](const Notification&) { ++popupA; }, &first);
    auto tokenB = center->observe("CustomKey", [&](const Notification&) { ++popupB; }, &second);
    // A post under another name must never reach this observer.
    auto tokenOther = center->observe("WXpayresult", [&](const Notification&) { FAIL(); });

    center->post("CustomKey", "12", &first);
    center->post("CustomKey", "123456", &second);
    // A post without a sender reaches only the observer that named none, so popupA and popupB each
    // stay at 1.
    center->post("CustomKey", "9");

    EXPECT_EQ(anyone, (QStringList{"12", "123456", "9"}));
    EXPECT_EQ(popupA, 1);
    EXPECT_EQ(popupB, 1);
}

TEST(NotificationCenterTest, ObserverGoesWithItsToken)
{
    auto center = std::make_shared<NotificationCenter>();
    int calls = 0;
    auto token = center->observe("WXpayresult", [&](const Notification&) { ++calls; });
    center->post("WXpayresult");
    token.reset();
    center->post("WXpayresult");
    EXPECT_EQ(calls, 1);
    // Dropping the token removes the registration itself, not just the calls.
    EXPECT_EQ(center->observerCount("WXpayresult"), 0u);
}

TEST(NotificationCenterTest, ObserverRemovedDuringPostIsNotCalled)
{
    auto center = std::make_shared<NotificationCenter>();
    std::shared_ptr<ObservationToken> second;
    int secondCalls = 0;
    // secondCalls stays 0 only if a removal made while the post is running takes effect before the
    // second observer would be called.
    auto first = center->observe("n", [&](const Notification&) { second.reset(); });
    second = center->observe("n", [&](const Notification&) { ++secondCalls; });
    center->post("n");
    EXPECT_EQ(secondCalls, 0);
}

// The token owns the observer's closure without keeping the center alive. The center goes when its
// last owner drops it, and the closure goes with the token.
TEST(NotificationCenterTest, ATokenOutlivingItsCenterKeepsNeitherTheCenterNorTheObserverAfterwards)
{
    auto center = std::make_shared<NotificationCenter>();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> observerState = captured;
    auto token = center->observe("n", [captured](const Notification&) { ++*captured; });
    // From here the closure is the only owner of the counter, so observerState shows when the
    // closure dies.
    captured.reset();
    center->post("n");
    ASSERT_FALSE(observerState.expired());
    EXPECT_EQ(*observerState.lock(), 1);

    // The screen holding the token outlives the centre: the centre goes all the same.
    std::weak_ptr<NotificationCenter> weakCenter = center;
    center.reset();
    EXPECT_TRUE(weakCenter.expired());

    // The token goes later; what the observer held goes with it.
    token.reset();
    EXPECT_TRUE(observerState.expired());
}
