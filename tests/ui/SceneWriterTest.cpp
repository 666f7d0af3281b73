/*
 * Tests the scene that the UI driver reads from the window. The scene is a JSON array with one
 * object per painted widget, in paint order, giving its name, class, frame, full and shown text,
 * font size, colours, resource picture, and whether later opaque widgets cover it. cutTexts builds
 * on the scene and lists each visible text drawn short of its whole, and SceneWriter writes the
 * same array to numbered files. The fixture lays out labels that fit, elide, are too short for
 * their font or lie under an opaque panel, plus a button, a plain text field and a secure text
 * field. It then settles the driver so each test reads a finished scene.
 */
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SceneWriter.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Colours are reported as lower-case #rrggbb strings, so these read back as #a16dda and #ffd401.
constexpr QColor kAccent{0xa1, 0x6d, 0xda};
constexpr QColor kYellow{0xff, 0xd4, 0x01};
// Too long for one line in a 100-point-wide label at 14 points, so that label elides it.
const QString kLong = QStringLiteral("企业发布的任务说明文字很长很长很长很长很长很长");

// A small screen: a label that fits, one elided, one too short for its font, one hidden under
// an opaque panel, a button and two text fields.
class SceneWriterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page = newPage();
        page->setObjectName("page");
        fits = label("确认完成", QRect(20, 80, 120, 30), "fits");
        fits->setTextColor(kAccent);
        fits->setBackgroundColor(kYellow);
        elided = label(kLong, QRect(20, 120, 100, 30), "elided");
        // An 8-point-high frame cannot hold a line at 17 points, so this label counts as cut even
        // though its whole text is shown.
        tooShort = label("待支付", QRect(20, 160, 120, 8), "tooShort");
        tooShort->setFont(systemFont(17));
        hidden = label("看不见", QRect(20, 200, 120, 30), "hidden");
        // The panel is created after the hidden label and spans x 10..210 and y 195..235. It is
        // opaque and wholly covers the label's frame of x 20..140 and y 200..230.
        panel = new ColorView(Qt::white, QRect(10, 195, 200, 40), page);
        panel->setObjectName("panel");
        panel->show();

        button = new Button(Button::Kind::Custom, page);
        button->setObjectName("submit");
        button->setGeometry(20, 250, 200, 44);
        button->setTitle("提交");
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(kAccent);
        button->show();

        field = new TextField(page);
        field->setObjectName("name");
        field->setGeometry(20, 310, 200, 30);
        field->setText("测试企业");
        field->show();
        secret = new TextField(page);
        secret->setObjectName("password");
        secret->setGeometry(20, 350, 200, 30);
        secret->setSecureTextEntry(true);
        secret->setText("123456");
        secret->show();
        driver().settle();
    }

    // Makes a shown 14-point label whose object name the scene reports as its name.
    Label* label(const QString& text, const QRect& frame, const char* name)
    {
        auto* made = new Label(text, page);
        made->setObjectName(name);
        made->setFont(systemFont(14));
        made->setGeometry(frame);
        made->show();
        return made;
    }

    // Looks up a scene entry by name. On a miss it records a failure and returns an empty object,
    // so the test goes on and its later checks read nulls.
    QJsonObject entry(const QString& name)
    {
        for (const QJsonValue& value : driver().scene()) {
            if (value.toObject()["name"].toString() == name)
                return value.toObject();
        }
        ADD_FAILURE() << "no " << name.toStdString() << " in the scene";
        return {};
    }

    QWidget* page = nullptr;
    Label* fits = nullptr;
    Label* elided = nullptr;
    Label* tooShort = nullptr;
    Label* hidden = nullptr;
    ColorView* panel = nullptr;
    Button* button = nullptr;
    TextField* field = nullptr;
    TextField* secret = nullptr;
};

TEST_F(SceneWriterTest, WritesEachVisibleWidgetInPaintOrder)
{
    QStringList names;
    for (const QJsonValue& value : driver().scene())
        names << value.toObject()["name"].toString();
    const QStringList expected{"page", "fits", "elided", "tooShort", "hidden", "panel", "submit", "name", "password"};
    QStringList ours;
    // The scene may hold other widgets of the window; keeping only the ones made here, in scene
    // order, lets the order be compared.
    for (const QString& name : names) {
        if (expected.contains(name))
            ours << name;
    }
    EXPECT_EQ(ours, expected);

    panel->raise();
    fits->hide();
    // A widget that is hidden or lies outside the window is left out of the scene.
    tooShort->setGeometry(20, 1000, 120, 8);  // below the window
    names.clear();
    for (const QJsonValue& value : driver().scene())
        names << value.toObject()["name"].toString();
    EXPECT_FALSE(names.contains("fits"));
    EXPECT_FALSE(names.contains("tooShort"));
    EXPECT_EQ(names.last(), "panel") << "a raised view is painted last";
}

TEST_F(SceneWriterTest, TellsFrameTextsFontAndColours)
{
    const QJsonObject label = entry("fits");
    EXPECT_EQ(label["class"].toString(), "Label");
    // A frame is x, y, width and height in points; shown equals text because the label fits.
    EXPECT_EQ(label["frame"].toArray(), (QJsonArray{20, 80, 120, 30}));
    EXPECT_EQ(label["text"].toString(), "确认完成");
    EXPECT_EQ(label["shown"].toString(), "确认完成");
    EXPECT_EQ(label["font"].toDouble(), 14);
    EXPECT_EQ(label["color"].toString(), "#a16dda");
    EXPECT_EQ(label["background"].toString(), "#ffd401");
    EXPECT_FALSE(label["covered"].toBool());

    const QJsonObject cut = entry("elided");
    EXPECT_EQ(cut["text"].toString(), kLong);
    EXPECT_TRUE(cut["shown"].toString().endsWith("…"));
    // The shown text is a prefix of the full text followed by an ellipsis.
    EXPECT_TRUE(kLong.startsWith(cut["shown"].toString().chopped(1)));
    EXPECT_TRUE(cut["background"].isNull()) << "a label without a background paints none";

    const QJsonObject submit = entry("submit");
    EXPECT_EQ(submit["class"].toString(), "Button");
    EXPECT_EQ(submit["shown"].toString(), "提交");
    // For a button, color is the colour of its title.
    EXPECT_EQ(submit["color"].toString(), "#ffffff");
    EXPECT_EQ(submit["background"].toString(), "#a16dda");

    const QJsonObject input = entry("name");
    EXPECT_EQ(input["class"].toString(), "TextField");
    EXPECT_EQ(input["text"].toString(), "测试企业");
    EXPECT_EQ(input["shown"].toString(), "测试企业");
    // A text field with no font set reports 17 points.
    EXPECT_EQ(input["font"].toDouble(), 17);

    const QJsonObject password = entry("password");
    // A secure field reports a masked text of the same length, six characters here, and its shown
    // text matches it.
    EXPECT_FALSE(password["text"].toString().contains("123456")) << "a secret never leaves its field";
    EXPECT_EQ(password["text"].toString().size(), 6);
    EXPECT_EQ(password["shown"], password["text"]);

    const QJsonObject page = entry("page");
    // A plain container has no text, font or colour, so those keys are null.
    EXPECT_TRUE(page["text"].isNull());
    EXPECT_TRUE(page["shown"].isNull());
    EXPECT_TRUE(page["font"].isNull());
    EXPECT_TRUE(page["color"].isNull());
}

TEST_F(SceneWriterTest, AWidgetIsCoveredOnlyWhenOpaqueWidgetsPaintedLaterHideAllOfIt)
{
    EXPECT_TRUE(entry("hidden")["covered"].toBool());
    EXPECT_FALSE(entry("panel")["covered"].toBool());
    EXPECT_FALSE(entry("page")["covered"].toBool()) << "its own views do not hide a view";

    // At 60 points wide the panel ends at x 70, which leaves the label's part from 70 to 140 in
    // sight.
    panel->setGeometry(10, 195, 60, 40);  // half of the label shows
    EXPECT_FALSE(entry("hidden")["covered"].toBool());
    panel->setGeometry(10, 195, 200, 40);
    // An alpha of 102 out of 255 is not opaque.
    panel->setBackgroundColor(QColor(0, 0, 0, 102));  // a dimming layer lets it show through
    EXPECT_FALSE(entry("hidden")["covered"].toBool());
    panel->setBackgroundColor(Qt::white);
    panel->lower();  // painted before the label
    EXPECT_FALSE(entry("hidden")["covered"].toBool());
}

TEST_F(SceneWriterTest, OnlyAWidgetThatPaintsAnOpaqueFillOrPictureCoversWhatLiesUnderIt)
{
    // A picture is opaque only in a format without alpha such as RGB32; an ARGB32 picture filled
    // with transparent covers nothing.
    const auto picture = [](QImage::Format format, const QColor& color) {
        QImage image(40, 40, format);
        image.fill(color);
        return QPixmap::fromImage(image);
    };
    const auto paletteFilled = [](const QColor& color) {
        return [color](QWidget* parent) {
            auto* view = new QWidget(parent);
            fillBackground(view, color);
            return view;
        };
    };
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* parent)> make;
        bool covers;
    };
    // A widget covers only if it paints an opaque fill or picture over its whole rectangle; even
    // an alpha of 254 is not enough.
    const Case cases[] = {
        {"a host of overlays that paints nothing of its own", [](QWidget* parent) { return new QWidget(parent); },
         false},
        {"a clear button", [](QWidget* parent) { return new Button(Button::Kind::Custom, parent); }, false},
        {"a view whose colour is invalid", [](QWidget* parent) { return new ColorView(QColor(), parent); }, false},
        {"a view filled with a colour one sees through",
         [](QWidget* parent) { return new ColorView(QColor(0xff, 0xff, 0xff, 254), parent); }, false},
        {"a view that fills itself with a transparent palette colour", paletteFilled(Qt::transparent), false},
        {"an image view with a picture one sees through",
         [&](QWidget* parent) { return new ImageView(picture(QImage::Format_ARGB32, Qt::transparent), parent); }, false},
        {"a view that fills itself with an opaque palette colour", paletteFilled(Qt::white), true},
        {"a button with an opaque background",
         [](QWidget* parent) {
             auto* button = new Button(Button::Kind::Custom, parent);
             button->setBackgroundColor(kAccent);
             return button;
         },
         true},
        {"an image view filled by an opaque picture",
         [&](QWidget* parent) { return new ImageView(picture(QImage::Format_RGB32, Qt::white), parent); }, true},
    };
    // With the panel hidden, the long-texted hidden label is in sight, so three texts are cut
    // (elided, tooShort and hidden). A case's widget that covers the label leaves two.
    panel->hide();
    hidden->setText(kLong);  // cut: the cut check names it wherever a person sees it
    ASSERT_FALSE(entry("hidden")["covered"].toBool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* over = c.make(page);
        // The rectangle the panel had, wholly over the label.
        over->setGeometry(10, 195, 200, 40);
        over->show();
        driver().settle();
        EXPECT_EQ(entry("hidden")["covered"].toBool(), c.covers);
        EXPECT_EQ(driver().cutTexts().size(), c.covers ? 2 : 3) << driver().cutTexts().join('\n').toStdString();
        // Deleting the widget restores the page for the next case.
        delete over;
    }
}

TEST_F(SceneWriterTest, TellsTheResourcePictureAWidgetDrawsAndNoneWhereItIsNotThere)
{
    // Names and shows a widget 60 by 49 at x 250, each at its own y so they do not overlap.
    auto place = [this](QWidget* widget, const char* name, int y) {
        widget->setObjectName(name);
        widget->setGeometry(250, y, 60, 49);
        widget->show();
    };
    auto* picture = new ImageView(page);
    picture->setImageNamed("tab_home");
    place(picture, "picture", 80);
    auto* missing = new ImageView(page);
    missing->setImageNamed("no_such_picture");
    place(missing, "missing", 140);
    auto* tab = new TabBarButton(page);
    tab->setItem({"首页", "tab_home", "tab_home_selected"});
    tab->setSelected(true);
    place(tab, "tab", 200);
    // A selected picture that is not there gives way to the other one; neither there, none.
    auto* fallback = new TabBarButton(page);
    fallback->setItem({"消息", "tab_news", "no_such_picture"});
    fallback->setSelected(true);
    place(fallback, "fallback", 260);
    // bare is not selected and its normal picture is missing, so it reports none even though its
    // selected picture exists.
    auto* bare = new TabBarButton(page);
    bare->setItem({"企业中心", "no_such_picture", "tab_center_selected"});
    place(bare, "bare", 320);
    driver().settle();

    EXPECT_EQ(entry("picture")["picture"].toString(), "tab_home");
    EXPECT_TRUE(entry("missing")["picture"].isNull());
    EXPECT_EQ(entry("tab")["picture"].toString(), "tab_home_selected");
    EXPECT_EQ(entry("fallback")["picture"].toString(), "tab_news");
    EXPECT_TRUE(entry("bare")["picture"].isNull());
    EXPECT_TRUE(entry("fits")["picture"].isNull()) << "a label draws no picture";
    // Once deselected, the tab reports its normal picture.
    tab->setSelected(false);
    EXPECT_EQ(entry("tab")["picture"].toString(), "tab_home");
}

TEST_F(SceneWriterTest, CutTextsNamesTheElidedAndTheTooShortButNotTheHidden)
{
    const QString shown = entry("elided")["shown"].toString();
    // Each cut text reads as the full text, an arrow and the shown text, followed by the class,
    // origin and size. tooShort shows its whole text but is still listed because its height cuts
    // it.
    EXPECT_EQ(driver().cutTexts(),
              (QStringList{QStringLiteral("\"%1\" → \"%2\" (Label 20,120 100x30)").arg(kLong, shown),
                           QStringLiteral("\"待支付\" → \"待支付\" (Label 20,160 120x8)")}));

    hidden->setText(kLong);  // cut, but nobody sees it
    EXPECT_EQ(driver().cutTexts().size(), 2);
}

TEST_F(SceneWriterTest, AFreeTextMayEndInAnEllipsisOnOneLineOnly)
{
    // cutTexts takes texts that may end in an ellipsis. kLong elided on one line is then not
    // listed, which leaves only tooShort.
    EXPECT_EQ(driver().cutTexts({kLong}), QStringList{QStringLiteral("\"待支付\" → \"待支付\" (Label 20,160 120x8)")});

    // Hiding tooShort leaves elided as the only possible entry.
    tooShort->hide();
    elided->setNumberOfLines(2);
    elided->setGeometry(20, 120, 100, 60);
    elided->setText(kLong + kLong);
    ASSERT_TRUE(entry("elided")["shown"].toString().contains('\n'));
    EXPECT_EQ(driver().cutTexts({kLong + kLong}).size(), 1) << "elided on its second line: cut";

    elided->setNumberOfLines(1);
    elided->setText("任务说明");
    EXPECT_EQ(driver().cutTexts({"任务说明"}), QStringList{}) << "a free text that fits is not cut";
}

TEST_F(SceneWriterTest, EachTextWidgetTellsWhatItDrawsOfATextTooLongForIt)
{
    // Seventeen characters, too many for the 90 by 44 frame each case gets.
    const QString text = QStringLiteral("跑腿代购任务说明123456789");
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* parent)> make;
        std::function<bool(const QString& shown)> drawn;
    };
    // The shown text ends in an ellipsis, after at least one character from the start of the text.
    const auto elidedAtEnd = [&](const QString& shown) {
        return shown.endsWith("…") && shown.size() > 1 && text.startsWith(shown.chopped(1));
    };
    const Case cases[] = {
        {"a one-line attributed label clips at its edge",
         [&](QWidget* parent) {
             auto* label = new AttributedLabel(parent);
             label->setAttributedText(AttributedString(text));
             label->setFont(systemFont(14));
             return label;
         },
         [&](const QString& shown) { return !shown.isEmpty() && shown.size() < text.size() && text.startsWith(shown); }},
        {"a button elides the middle of its title",
         [&](QWidget* parent) {
             auto* button = new Button(Button::Kind::System, parent);
             button->setTitle(text);
             return button;
         },
         [&](const QString& shown) {
             const qsizetype mark = shown.indexOf("…");
             return mark > 0 && mark < shown.size() - 1 && text.startsWith(shown.left(mark))
                    && text.endsWith(shown.mid(mark + 1));
         }},
        {"a text field shows the part of its text about the caret",
         [&](QWidget* parent) {
             auto* field = new TextField(parent);
             field->setText(text);
             return field;
         },
         [&](const QString& shown) { return !shown.isEmpty() && shown.size() < text.size() && text.contains(shown); }},
        {"a text view's placeholder shows its whole lines",
         [&](QWidget* parent) {
             auto* view = new TextView(parent);
             view->setPlaceholder(text + text + text);
             return view;
         },
         [&](const QString& shown) {
             // With line breaks removed, the shown text must be a proper prefix of the triple
             // text, so the placeholder is drawn only as far as the frame allows.
             return !shown.isEmpty() && (text + text + text).startsWith(QString(shown).remove('\n'))
                    && shown.size() < 3 * text.size();
         }},
        {"a picker row is elided",
         [&](QWidget* parent) {
             auto* picker = new PickerView(parent);
             picker->setDataSource({[](PickerView*) { return 1; }, [&](PickerView*, int) { return text; }});
             return picker;
         },
         elidedAtEnd},
        {"a segment is elided",
         [&](QWidget* parent) { return new SegmentedControl({text}, parent); }, elidedAtEnd},
        {"a tab's title is elided",
         [&](QWidget* parent) {
             auto* tab = new TabBarButton(parent);
             tab->setItem({text, {}, {}});
             return tab;
         },
         elidedAtEnd},
    };
    // Hiding the fixture's page takes its labels out of the scene, so each case's widget is the
    // only cut text.
    page->hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = newPage();
        QWidget* made = c.make(holder);
        made->setGeometry(20, 100, 90, 44);
        made->show();
        driver().settle();
        QString shown;
        int found = 0;
        for (const QJsonValue& value : driver().scene()) {
            const QJsonObject object = value.toObject();
            // The widget is found by the first four characters of the text in any uncovered entry,
            // and exactly one entry must match.
            if (object["text"].toString().contains(text.left(4)) && !object["covered"].toBool()) {
                shown = object["shown"].toString();
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
        EXPECT_TRUE(c.drawn(shown)) << shown.toStdString();
        EXPECT_EQ(driver().cutTexts().size(), 1) << driver().cutTexts().join('\n').toStdString();
        // Deleting the holder page removes the widget before the next case.
        delete holder;
    }
}

TEST_F(SceneWriterTest, WritesTheSceneToAFileReadableByTheUserOnly)
{
    const QString folder = tempPath("scenes");
    // nextScenePath picks a file number not yet used in the folder, so two writes produce
    // scene-1.json and scene-2.json.
    EXPECT_EQ(SceneWriter::nextScenePath(folder), QDir(folder).filePath("scene-1.json"));
    ASSERT_TRUE(SceneWriter::write(&window(), SceneWriter::nextScenePath(folder)));
    ASSERT_TRUE(SceneWriter::write(&window(), SceneWriter::nextScenePath(folder)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"scene-1.json", "scene-2.json"}));

    QFile file(QDir(folder).filePath("scene-2.json"));
    // Neither the group nor others may read the file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the same array the driver reads.
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array(), driver().scene());
}

}  // namespace
