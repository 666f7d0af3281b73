#include "platform/ui/SceneWriter.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PaintedText.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QRegularExpression>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

namespace {

struct Entry {
    QWidget* widget;
    QRect frame;    // in the window
    QRect visible;  // the frame within its ancestors
    QRegion cover;  // what it hides of the widgets painted before it
    qsizetype subtreeEnd = 0;  // the index after its last descendant
};

QString className(const QWidget* widget)
{
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name.remove(QStringLiteral("(anonymous namespace)::"));
}

bool fadedOut(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect && effect->isEnabled() && effect->opacity() <= 0.0;
}

QColor backgroundOf(const QWidget* widget)
{
    QColor color;
    if (const auto* painter = dynamic_cast<const PaintsBackground*>(widget))
        color = painter->paintedBackground();
    else if (widget->autoFillBackground())
        color = widget->palette().color(widget->backgroundRole());
    return (color.isValid() && color.alpha() > 0) ? color : QColor();
}

// What the widget paints opaque over what lies under it: its area where it fills it with an
// opaque colour, or an opaque picture where it lands. A widget that fills nothing (a host of
// overlays, a clear button: its colour is invalid, whose alpha still reads 255) or fills with
// a colour one sees through hides nothing.
QRegion coverOf(const QWidget* widget, const QRect& frame, const QRect& visible)
{
    const QColor background = backgroundOf(widget);
    if (background.isValid() && background.alpha() == 255)
        return visible;
    if (const auto* image = dynamic_cast<const ImageView*>(widget)) {
        if (!image->image().isNull() && !image->image().hasAlphaChannel()) {
            const QRect picture = image->imageRect().translated(frame.topLeft()).toRect();
            return picture & visible;
        }
    }
    return {};
}

void collect(QWidget* window, QWidget* parent, const QRect& parentVisible, std::vector<Entry>& entries)
{
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(window) || fadedOut(child))
            continue;
        const QRect frame(child->mapTo(window, QPoint(0, 0)), child->size());
        const QRect visible = frame & parentVisible;
        if (visible.isEmpty())
            continue;
        const std::size_t index = entries.size();
        entries.push_back({child, frame, visible, coverOf(child, frame, visible)});
        collect(window, child, visible, entries);
        entries[index].subtreeEnd = static_cast<qsizetype>(entries.size());
    }
}

QJsonValue colorValue(const QColor& color)
{
    return color.isValid() ? QJsonValue(color.name(QColor::HexRgb)) : QJsonValue();
}

double pointSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

// The text the widget draws, as the widget tells it; a Qt text widget that does not tell it
// gives its text alone.
void describeText(const QWidget* widget, QJsonObject& object)
{
    object["text"] = QJsonValue();
    object["shown"] = QJsonValue();
    object["font"] = QJsonValue();
    object["color"] = QJsonValue();
    if (const auto* shows = dynamic_cast<const ShowsText*>(widget)) {
        const PaintedText painted = shows->paintedText();
        if (painted.text.isEmpty() && painted.shown.isEmpty())
            return;
        object["text"] = painted.text;
        object["shown"] = painted.shown;
        object["font"] = pointSize(painted.font);
        object["color"] = colorValue(painted.color);
        return;
    }
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->displayText();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    if (text.isEmpty())
        return;
    object["text"] = text;
    object["font"] = pointSize(widget->font());
}

}  // namespace

QJsonArray SceneWriter::scene(QWidget* window)
{
    QJsonArray scene;
    if (!window)
        return scene;
    std::vector<Entry> entries;
    collect(window, window, window->rect(), entries);

    // What the widgets from each index on hide, so that a widget's own descendants (painted
    // after it, on it) never count as hiding it.
    std::vector<QRegion> coverFrom(entries.size() + 1);
    for (std::size_t i = entries.size(); i-- > 0;)
        coverFrom[i] = coverFrom[i + 1] | entries[i].cover;

    for (const Entry& entry : entries) {
        QJsonObject object;
        object["class"] = className(entry.widget);
        object["name"] = entry.widget->objectName();
        object["frame"] = QJsonArray{entry.frame.x(), entry.frame.y(), entry.frame.width(), entry.frame.height()};
        describeText(entry.widget, object);
        const auto* picture = dynamic_cast<const ShowsPicture*>(entry.widget);
        const QString pictureName = picture ? picture->paintedPicture() : QString();
        object["picture"] = pictureName.isEmpty() ? QJsonValue() : QJsonValue(pictureName);
        object["background"] = colorValue(backgroundOf(entry.widget));
        object["covered"] = (QRegion(entry.visible) - coverFrom[entry.subtreeEnd]).isEmpty();
        scene.append(object);
    }
    return scene;
}

bool SceneWriter::write(QWidget* window, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // What is on screen may be personal: the file is the user's alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray json = QJsonDocument(scene(window)).toJson(QJsonDocument::Indented);
    return file.write(json) == json.size() && file.flush();
}

QString SceneWriter::nextScenePath(const QString& folder)
{
    static const QRegularExpression pattern(QStringLiteral("^scene-(\\d+)\\.json$"));
    qint64 highest = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("scene-*.json")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    }
    return QDir(folder).filePath(QStringLiteral("scene-%1.json").arg(highest + 1));
}
