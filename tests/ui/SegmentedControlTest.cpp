/*
 * Checks when a SegmentedControl runs its action and how it lays out segments. The action runs
 * only when a tap changes the selected index. Setting the index by code, tapping the selected
 * segment again or giving an index out of range does not run it. Segments split the control's
 * width evenly, and setItems rebuilds them and clears the selection.
 */
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <memory>

namespace {

class SegmentedControlTest : public UiTest {};

TEST_F(SegmentedControlTest, TheActionRunsOnlyWhenATapChangesTheSelection)
{
    auto screen = std::make_shared<ViewController>();
    window().setRootViewController(screen);
    auto* control = new SegmentedControl({"单人任务", "多人任务"}, screen->view());
    control->setGeometry(127, 25, 120, 34);
    control->show();
    QList<int> changes;
    control->setAction([&](SegmentedControl* c) { changes << c->selectedSegmentIndex(); });

    // A new control starts with no segment selected.
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    control->setSelectedSegmentIndex(0);
    EXPECT_TRUE(changes.isEmpty());

    ASSERT_TRUE(driver().tapText("多人任务"));
    driver().tapText("多人任务");  // already selected
    driver().tapText("单人任务");
    // The repeat tap on the already selected segment is absent, so only two changes are recorded.
    EXPECT_EQ(changes, (QList<int>{1, 0}));

    control->setSelectedSegmentIndex(1);
    // An index with no segment clears the selection rather than keeping 1.
    control->setSelectedSegmentIndex(7);  // no such segment
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(SegmentedControlTest, SegmentsShareTheWidthAndFollowTheItems)
{
    auto* control = new SegmentedControl({"a", "b", "c"}, &window());
    control->setGeometry(0, 100, 100, 30);
    control->show();
    QList<int> lefts;
    for (QWidget* w : driver().findAllByName("segment"))
        lefts << w->x();
    // findAllByName gives no promised order, so the x positions are sorted before comparing.
    std::sort(lefts.begin(), lefts.end());
    // A 100-point width over three segments gives integer steps of 33, so the lefts are 0, 33 and
    // 66.
    EXPECT_EQ(lefts, (QList<int>{0, 33, 66}));
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    control->setSelectedSegmentIndex(2);
    // Replacing the items drops the selection even though index 2 would no longer exist anyway.
    control->setItems({"x", "y"});
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_EQ(driver().findAllByName("segment").size(), 2);
    EXPECT_NE(driver().findByText("y"), nullptr);
    EXPECT_EQ(driver().findByText("a"), nullptr);
}

}  // namespace
