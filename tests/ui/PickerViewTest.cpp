/*
 * Checks PickerView through a fixture that builds it hidden on a fresh screen, with a seven-row
 * data source and a delegate. The row-count callback bumps countAsked, and the delegate appends
 * each reported row to selected. That lets tests tell a person's turn by wheel, drag or tap from
 * selectRow or a reload, which must leave selected empty. Tests call showOnScreen before driving
 * the picker; the input-view test instead shows it through a text field, to see when rows first
 * load.
 */
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// A list of rows that counts how often the picker asks for it.
class PickerViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_shared<ViewController>();
        window().setRootViewController(screen);
        picker = new PickerView(screen->view());
        picker->hide();
        // The row-count callback increments countAsked and returns the size of rows as read at
        // call time, so a change to rows reaches the picker only when it asks again.
        picker->setDataSource({
            [this](PickerView*) { return ++countAsked, static_cast<int>(rows.size()); },
            [this](PickerView*, int row) { return rows.at(row); },
        });
        picker->setDelegate({[this](PickerView*, int row) { selected << row; }});
    }

    void showOnScreen()
    {
        picker->setGeometry(0, 300, 375, 216);
        picker->show();
    }

    void turnWheel(int notches)
    {
        const QPoint centre = picker->rect().center();
        // One wheel notch is 120 units of angle delta, and a negative y turns the wheel down. So
        // turnWheel(1) moves the selection one row on, from 2 to 3, and a negative count moves it
        // back.
        QWheelEvent event(centre, picker->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &event);
    }

    // A point of the window in the middle of the row `offset` rows below the band.
    QPoint rowPoint(int offset) const
    {
        // The band is centred in the 216-point-high picker, so its top is at (216 - kRowHeight) /
        // 2; adding offset rows and half a row gives the middle of the target row. x = 187 is the
        // middle of the 375-point width.
        const int y = (216 - PickerView::kRowHeight) / 2 + offset * PickerView::kRowHeight + PickerView::kRowHeight / 2;
        return picker->mapTo(picker->window(), QPoint(187, y));
    }

    std::shared_ptr<ViewController> screen;
    PickerView* picker = nullptr;
    QStringList rows{"北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林"};
    int countAsked = 0;
    QList<int> selected;
};

TEST_F(PickerViewTest, DidSelectTellsOfAPersonsTurnOnly)
{
    showOnScreen();
    picker->selectRow(2, true);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRow(), 2);
    EXPECT_TRUE(selected.isEmpty());

    turnWheel(1);
    EXPECT_EQ(selected, QList<int>{3});
    turnWheel(-2);
    EXPECT_EQ(selected, (QList<int>{3, 1}));

    // A drag up by two rows settles two rows on.
    driver().drag(rowPoint(0), rowPoint(0) - QPoint(0, 2 * PickerView::kRowHeight + 5));
    EXPECT_EQ(selected.last(), 3);
    EXPECT_EQ(picker->selectedRow(), 3);

    // A click on the row below the band turns to it; on the band's own row, chooses it.
    driver().tapAt(rowPoint(1));
    EXPECT_EQ(selected.last(), 4);
    driver().tapAt(rowPoint(0));
    // Tapping the band's own row reports row 4 again, so selected holds it twice.
    EXPECT_EQ(selected, (QList<int>{3, 1, 3, 4, 4}));
    EXPECT_EQ(picker->titleForRow(picker->selectedRow()), "内蒙古");
}

TEST_F(PickerViewTest, TheWheelStopsAtItsEnds)
{
    showOnScreen();
    turnWheel(-3);  // already at the top
    EXPECT_TRUE(selected.isEmpty());
    driver().drag(rowPoint(0), rowPoint(0) - QPoint(0, 20 * PickerView::kRowHeight));
    EXPECT_EQ(picker->selectedRow(), 6);
    EXPECT_EQ(selected, QList<int>{6});
    turnWheel(5);
    EXPECT_EQ(selected, QList<int>{6});
}

TEST_F(PickerViewTest, AsksForItsRowsWhenFirstShownAndOnEveryReload)
{
    auto* field = new TextField(screen->view());
    field->setGeometry(20, 100, 300, 40);
    field->show();
    field->setInputView(picker);
    picker->selectRow(1, false);
    // A selectRow made before the picker first shows must not load rows; the row is kept and
    // applied once they load, as the later check of row 1 shows.
    EXPECT_EQ(countAsked, 0);
    EXPECT_FALSE(picker->hasLoadedRows());

    // A field that refuses to begin never shows its picker.
    TextField::Delegate refuse;
    refuse.shouldBeginEditing = [](TextField*) { return false; };
    field->setDelegate(refuse);
    driver().tap(field);
    EXPECT_EQ(countAsked, 0);

    field->setDelegate({});
    driver().tap(field);
    EXPECT_EQ(countAsked, 1);
    EXPECT_EQ(picker->numberOfRows(), 7);
    EXPECT_EQ(picker->selectedRow(), 1);
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    // Shown again: it keeps the rows it has.
    driver().tapAt(QPoint(180, 300));
    driver().tap(field);
    EXPECT_EQ(countAsked, 1);

    rows = {"上海"};
    // Changing rows alone does not reach the picker: it keeps its seven until reloadAllComponents
    // asks again.
    EXPECT_EQ(picker->numberOfRows(), 7);
    picker->reloadAllComponents();
    EXPECT_EQ(countAsked, 2);
    EXPECT_EQ(picker->numberOfRows(), 1);
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(PickerViewTest, AReloadKeepsTheSelectionInsideTheRows)
{
    struct Case {
        int selectedBefore;
        QStringList rowsAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {2, {"a", "b", "c", "d"}, 2},
        {5, {"a", "b"}, 1},
        {3, {}, -1},
    };
    for (const Case& c : cases) {
        // The first reload loads seven rows, so selectRow can take row 5. The second reload clamps
        // the selection to the new rows: 5 with two rows gives 1, and no rows gives -1.
        picker->reloadAllComponents();
        picker->selectRow(c.selectedBefore, false);
        rows = c.rowsAfter;
        picker->reloadAllComponents();
        EXPECT_EQ(picker->selectedRow(), c.selectedAfter);
        rows = {"北京", "天津", "河北", "山西", "内蒙古", "辽宁", "吉林"};
    }
    EXPECT_TRUE(selected.isEmpty());
}

}  // namespace
