/*
 * Tests TableViewCell: where each style puts its text, detail and image labels within the content
 * view, which selection styles paint the selected background, and what prepareForReuse resets.
 * makeCell builds a 375 by 60 cell in the window, fills its texts and optional red image, shows it
 * and lays it out at once. The new cell is stored in cell, which each loop case deletes before the
 * next call makes another.
 */
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "support/UiTest.h"

#include <QPixmap>

namespace {

using Style = TableViewCell::Style;
using Accessory = TableViewCell::AccessoryType;

class TableViewCellTest : public UiTest {
protected:
    // A cell as a table would show it: 375 wide, 60 high, with a text and a detail.
    TableViewCell& makeCell(Style style, Accessory accessory = Accessory::None, bool image = false)
    {
        // cell is overwritten without deleting the previous one, so callers delete it before
        // calling again.
        cell = new TableViewCell(style, QStringLiteral("cell"), &window());
        cell->setGeometry(0, 100, 375, 60);
        cell->setAccessoryType(accessory);
        cell->textLabel()->setText(QStringLiteral("修改支付密码"));
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(QStringLiteral("详情"));
        if (image) {
            QPixmap picture(20, 20);
            picture.fill(Qt::red);
            cell->imageView()->setImage(picture);
        }
        cell->show();
        // Layout is run directly so that frames are final before any assertion reads them.
        cell->layoutSubviews();
        return *cell;
    }
    // In the cell's own coordinates.
    static QRect frameIn(const TableViewCell& owner, const QWidget* view)
    {
        // The origin is mapped through any nesting, such as the content view, into the cell's own
        // coordinates.
        return QRect(view->mapTo(&owner, QPoint(0, 0)), view->size());
    }

    TableViewCell* cell = nullptr;
};

TEST_F(TableViewCellTest, StylesPlaceTheTextsInsideTheContentView)
{
    struct Case {
        const char* name;
        Style style;
        Accessory accessory;
        bool image;
        int textLeft;
        int contentRight;  // where the texts end
    };
    // Texts start 15 in; with a 20-point image at 15 they start at 15 + 20 + 15 = 50. They end 15
    // before the content view's edge: 375 - 15 = 360, or with the indicator's 33 points removed,
    // 342 - 15 = 327.
    const Case cases[] = {
        {"default", Style::Default, Accessory::None, false, 15, 360},
        {"default with image", Style::Default, Accessory::None, true, 50, 360},
        {"subtitle", Style::Subtitle, Accessory::None, false, 15, 360},
        {"subtitle with indicator", Style::Subtitle, Accessory::DisclosureIndicator, false, 15, 327},
        {"value1", Style::Value1, Accessory::None, false, 15, 360},
        {"value1 with indicator", Style::Value1, Accessory::DisclosureIndicator, false, 15, 327},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableViewCell& made = makeCell(c.style, c.accessory, c.image);
        const QRect text = frameIn(made, made.textLabel());
        EXPECT_EQ(text.left(), c.textLeft);
        // right() is the last pixel inside the rectangle, so adding 1 gives the edge where the
        // text ends.
        EXPECT_LE(text.right() + 1, c.contentRight);
        EXPECT_EQ(made.contentView()->width(), c.accessory == Accessory::None ? 375 : 375 - 33);

        switch (c.style) {
        case Style::Default:
            EXPECT_EQ(made.detailTextLabel(), nullptr);
            // Without a detail, the text label fills the cell's full 60-point height.
            EXPECT_EQ(text.height(), 60);
            break;
        case Style::Subtitle: {
            const QRect detail = frameIn(made, made.detailTextLabel());
            EXPECT_EQ(detail.left(), text.left());
            EXPECT_EQ(detail.top(), text.bottom() + 1);
            // The pair is centred in the row.
            EXPECT_NEAR(text.top(), 60 - (detail.bottom() + 1), 1);
            break;
        }
        case Style::Value1: {
            const QRect detail = frameIn(made, made.detailTextLabel());
            EXPECT_EQ(detail.right() + 1, c.contentRight);
            EXPECT_EQ(made.detailTextLabel()->textAlignment(), Qt::AlignRight);
            // The right-aligned detail ends at the content edge, and the text must not run into
            // it.
            EXPECT_LE(text.right(), detail.left());
            break;
        }
        }
        if (c.image) {
            // The 20-point image is centred in the 60-point row: (60 - 20) / 2 = 20 from the top.
            EXPECT_EQ(frameIn(made, made.imageView()), QRect(15, 20, 20, 20));
        }
        EXPECT_EQ(driver().cutTexts(), QStringList{});
        delete cell;
    }
}

TEST_F(TableViewCellTest, OnlyTheDefaultSelectionStyleShowsTheSelectedBackground)
{
    struct Case {
        TableViewCell::SelectionStyle selectionStyle;
        bool selected;
        bool highlighted;
        QColor background;
    };
    using S = TableViewCell::SelectionStyle;
    // Either selected or highlighted alone shows the selected colour under the Default style,
    // while None stays white even with both set.
    const Case cases[] = {
        {S::Default, false, false, Qt::white},
        {S::Default, true, false, TableViewCell::kSelectedBackground},
        {S::Default, false, true, TableViewCell::kSelectedBackground},
        {S::None, true, true, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "selected " << c.selected << " highlighted " << c.highlighted);
        TableViewCell& made = makeCell(Style::Default);
        made.setSelectionStyle(c.selectionStyle);
        made.setSelected(c.selected, true);
        made.setHighlighted(c.highlighted);
        // Pixel 5, 5 lies in the corner, clear of the text, so it shows only the background.
        EXPECT_EQ(made.grab().toImage().pixelColor(5, 5), c.background);
        delete cell;
    }
}

TEST_F(TableViewCellTest, ReuseClearsTheSelectionButKeepsWhatTheScreenPutOnIt)
{
    TableViewCell& made = makeCell(Style::Subtitle);
    // A view that a screen added to the content view must survive reuse, as must the label text;
    // only selection and highlight are reset.
    auto* badge = new Label(QStringLiteral("新"), made.contentView());
    made.setSelected(true);
    made.setHighlighted(true);
    made.prepareForReuse();
    EXPECT_FALSE(made.isSelected());
    EXPECT_FALSE(made.isHighlighted());
    EXPECT_EQ(badge->parentWidget(), made.contentView());
    EXPECT_EQ(made.textLabel()->text(), QStringLiteral("修改支付密码"));
}

}  // namespace
