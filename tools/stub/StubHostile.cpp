/*
 * Turns each answer of the stub into a repeatable, possibly broken variant. streamFor gives every
 * request its own StubRandom from the seed, the request text and how many times that text was
 * seen. Each public method then draws an optional delay through begun() and one number below 1000,
 * whose ranges pick the variant. mutatedJson() finds the places of the JSON tree with collect(),
 * reads and rebuilds them with valueAt() and replaced(), and writes the result with written(),
 * which splices raw() values in as bare JSON text. The only shared state is the per-request count
 * table, kept under m_mutex.
 */
#include "StubHostile.h"

#include "StubRandom.h"
#include "StubStore.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <array>

namespace {

// ---- Values that JSON holds but a QJsonValue does not: kept in the tree as a marked text and
// written as given once the answer is text.

const QChar kMark(0x0001);

QJsonValue raw(const QByteArray& json)
{
    return QString(kMark) + "raw:" + QString::fromLatin1(json.toHex()) + kMark;
}

QByteArray written(const QJsonValue& root)
{
    QByteArray text = root.isArray() ? QJsonDocument(root.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(root.toObject()).toJson(QJsonDocument::Compact);
    static const QRegularExpression marked(QStringLiteral("\"\\\\u0001raw:([0-9a-f]*)\\\\u0001\""));
    // Text with no marked value is returned as it was written.
    if (!text.contains("\\u0001raw:"))
        return text;
    QString out = QString::fromUtf8(text);
    QString result;
    qsizetype from = 0;
    for (auto it = marked.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        result += out.mid(from, match.capturedStart() - from);
        // The bytes of each raw value, decoded from hex, take the place of its literal.
        result += QString::fromUtf8(QByteArray::fromHex(match.captured(1).toLatin1()));
        from = match.capturedEnd();
    }
    result += out.mid(from);
    return result.toUtf8();
}

// ---- The hostile values.

const QList<QByteArray>& numbers()
{
    // These are kept as text so that raw() can write them unrounded; otherwise they go out as JSON
    // strings.
    static const QList<QByteArray> list{"1e300", "-1e300", "-1", "0", "9223372036854775808", "-9223372036854775809",
                                        "18446744073709551616", "2147483648", "1.5", "-0.0", "1e-320",
                                        "123456789012345678901234567890"};
    return list;
}

const QList<QString>& texts()
{
    static const QList<QString> list{
        QString(),
        QStringLiteral("   "),
        QStringLiteral("<b>粗体</b>"),
        QStringLiteral("<font color=\"#ff0000\"><b>WWWW</b></font>"),
        QStringLiteral("<img src=\"file:///etc/passwd\">"),
        QStringLiteral("<a href=\"https://example.invalid/\">链接</a>"),
        QStringLiteral("&lt;b&gt;&amp;"),
        QStringLiteral("第一行\n第二行\r\n第三行\t完"),
        QStringLiteral("\u202e右到左\u200b"),
        QStringLiteral("😀👍🏻👨‍👩‍👧"),
        QStringLiteral("../../../../etc/passwd"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("http://127.0.0.1:1/x.png"),
        QStringLiteral("?a=b&c=d#e"),
        QStringLiteral("a/b%2F..%00"),
        QStringLiteral("#zzzzzz"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("%s%n%x%d"),
        QString(QChar(0)) + QStringLiteral("nul"),
        QStringLiteral("0"),
        QStringLiteral("-1"),
        QStringLiteral("1e300"),
        QStringLiteral("9223372036854775808"),
        QStringLiteral("NaN"),
        QStringLiteral("Infinity"),
        QStringLiteral("true"),
        QString(2000, QLatin1Char('k')),
    };
    return list;
}

QString longText(StubRandom& random)
{
    // Every shape is cut to kTextLength characters except the last, which is returned whole.
    const int n = StubHostile::kTextLength;
    QString text;
    switch (random.below(5)) {
    case 0:
        return QString(n, QLatin1Char('W'));
    case 1:
        return QString(n, QChar(0x957f));  // 长
    case 2:
        // Lines are added until the length is reached, so truncation may cut the last line.
        for (int line = 1; text.size() < n; ++line)
            text += QStringLiteral("第%1行\n").arg(line);
        break;
    case 3:
        while (text.size() < n)
            text += QStringLiteral("<font color=\"#ff0000\"><b>粗</b></font><img src=\"file:///etc/passwd\">");
        break;
    default:
        // A list of 10,000 picture keys, as the fields that hold several give them.
        for (int i = 0; i < StubHostile::kListLength; ++i)
            text += QStringLiteral("sample_photo_%1.png,").arg(i % 1000);
        // This list is not truncated. Per 1,000 keys, 10 have a one-digit number, 90 a two-digit
        // one and 900 a three-digit one, which makes 20,890 characters, so 10,000 keys make
        // 208,900.
        return text;
    }
    text.truncate(n);
    return text;
}

// A value of another type than `value`.
QJsonValue wrongType(const QJsonValue& value, StubRandom& random)
{
    // Each list's bound in below() matches its length, so a list changed here needs its bound
    // changed too. Null and undefined values take the default case.
    switch (value.type()) {
    case QJsonValue::String:
        return QList<QJsonValue>{0, raw("1e300"), true, QJsonObject(), QJsonArray(), QJsonArray{"a"},
                                 QJsonObject{{"k", "v"}}}.at(random.below(7));
    case QJsonValue::Double:
        return QList<QJsonValue>{"abc", "", true, QJsonObject(), QJsonArray()}.at(random.below(5));
    case QJsonValue::Bool:
        return QList<QJsonValue>{"true", 1, QJsonObject()}.at(random.below(3));
    case QJsonValue::Object:
        return QList<QJsonValue>{QJsonArray(), "object", 0, QJsonArray{QJsonObject()}}.at(random.below(4));
    case QJsonValue::Array:
        return QList<QJsonValue>{QJsonObject(), "list", 0, QJsonArray{QJsonArray()}, QJsonArray{1, "x", QJsonValue::Null}}
            .at(random.below(5));
    default:
        return QList<QJsonValue>{"", 0, QJsonObject()}.at(random.below(3));
    }
}

// A list of 10,000 items made from the list's first: copies, shrunk so that the answer stays
// under a megabyte, or a mix of wrong items.
QJsonArray longList(const QJsonArray& list, StubRandom& random)
{
    // An empty list is filled from a made-up object with an "id".
    QJsonValue item = list.isEmpty() ? QJsonValue(QJsonObject{{"id", "1"}}) : list.first();
    // The size of the item written as a one-item array, brackets included.
    const auto size = [](const QJsonValue& v) { return written(QJsonArray{v}).size(); };
    // 800,000 bytes over 10,000 items allows 80 bytes each. An item of 120 bytes would make 1.2
    // MB, so it is shrunk.
    if (size(item) * StubHostile::kListLength > 800'000) {
        if (item.isObject()) {
            QJsonObject kept;
            const QJsonObject object = item.toObject();
            // Keys are kept greedily in the object's order while the one-item array stays within
            // 70 bytes. A key that is too big is skipped, and later ones may still fit.
            for (auto it = object.begin(); it != object.end(); ++it) {
                QJsonObject next = kept;
                next.insert(it.key(), it.value());
                if (size(next) <= 70)
                    kept = next;
            }
            item = kept;
        } else {
            // A non-object item that is too big is replaced by a short text.
            item = QStringLiteral("x");
        }
    }
    const bool mixed = random.chance(250);
    const QList<QJsonValue> wrong{item, QJsonValue::Null, 1, "x", QJsonArray(), QJsonObject()};
    QJsonArray result;
    for (int i = 0; i < StubHostile::kListLength; ++i)
        result.append(mixed ? wrong.at(i % wrong.size()) : item);
    return result;
}

// ---- Places in a JSON tree.

struct Step {
    QString key;    // in an object
    // -1 marks a step by key; any other value is an array index, and `key` is then unused.
    int index = -1; // in an array
};
using Path = QList<Step>;

void collect(const QJsonValue& node, const Path& prefix, QList<Path>& all, QList<Path>& lists)
{
    // The depth is capped at six steps.
    if (prefix.size() >= 6)
        return;
    if (node.isObject()) {
        const QJsonObject object = node.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            Path path = prefix;
            path.append({it.key(), -1});
            // Every node below the root gets a path, inner objects and arrays as well as leaves;
            // the root itself gets none.
            all.append(path);
            collect(it.value(), path, all, lists);
        }
    } else if (node.isArray()) {
        const QJsonArray array = node.toArray();
        // An array's own path goes into `lists`, as a place that a long list can replace.
        lists.append(prefix);
        // The first few items and the last: enough to reach every kind of row.
        for (int i = 0; i < array.size(); ++i) {
            // Of ten items, 0, 1, 2 and 9 are visited; arrays of four or fewer items are visited
            // whole.
            if (i >= 3 && i != array.size() - 1)
                continue;
            Path path = prefix;
            path.append({QString(), i});
            all.append(path);
            collect(array.at(i), path, all, lists);
        }
    }
}

QJsonValue valueAt(const QJsonValue& node, const Path& path, int at = 0)
{
    if (at == path.size())
        return node;
    const Step& step = path.at(at);
    // A missing key or index yields an undefined value rather than failing.
    return valueAt(step.index < 0 ? node.toObject().value(step.key) : node.toArray().at(step.index), path, at + 1);
}

// The tree with the value at `path` replaced, or removed when there is none.
QJsonValue replaced(const QJsonValue& node, const Path& path, const std::optional<QJsonValue>& value, int at = 0)
{
    // This is reached only when a value is set; a removal is handled one step earlier.
    if (at == path.size())
        return value.value_or(QJsonValue());
    const Step& step = path.at(at);
    const bool last = at + 1 == path.size();
    if (step.index < 0) {
        // The containers along the path are copied and rebuilt, so the tree passed in is left as
        // it was.
        QJsonObject object = node.toObject();
        if (last && !value)
            object.remove(step.key);
        else
            object.insert(step.key, replaced(object.value(step.key), path, value, at + 1));
        return object;
    }
    QJsonArray array = node.toArray();
    if (last && !value)
        array.removeAt(step.index);
    else
        array.replace(step.index, replaced(array.at(step.index), path, value, at + 1));
    return array;
}

// ---- Whole bodies.

QByteArray notJson(const QByteArray& real, StubRandom& random)
{
    // Nine shapes, from an HTML error page and a half body to random bytes, a body cut off after
    // "data" with 200,000 spaces, and repeated keys.
    switch (random.below(9)) {
    case 0:
        return "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>";
    case 1:
        return real.left(real.size() / 2);
    case 2:
        return QList<QByteArray>{"null", "[]", "\"true\"", "42", "true", "{}"}.at(random.below(6));
    case 3:
        return real + "<!-- trailing -->";
    case 4:
        return "\xef\xbb\xbf" + real;
    case 5:
        return QByteArray(3000, '[') + QByteArray(3000, ']');
    case 6: {
        QByteArray bytes;
        const int n = random.between(1, 4096);
        for (int i = 0; i < n; ++i)
            bytes.append(char(random.below(256)));
        return bytes;
    }
    case 7:
        return QByteArray("{\"status\":\"true\",\"is_login\":1,\"data\":") + QByteArray(200'000, ' ');
    default:
        return "{\"status\":\"true\",\"is_login\":1,\"status\":\"false\",\"data\":{},\"data\":[]}";
    }
}

const QByteArray kHtml = "text/html; charset=utf-8";

// An answer's first draw: one in seven comes late.
StubHostile::Answer begun(StubRandom& random, const QByteArray& contentType)
{
    StubHostile::Answer out;
    out.contentType = contentType;
    // Only delayed answers get a delay; the rest keep 0.
    if (random.chance(150))
        out.delayMs = random.between(20, StubHostile::kLongestDelayMs);
    return out;
}

// The server's own error page in place of the answer.
void serverError(StubHostile::Answer& out, int status)
{
    // The caller's body and content type are both overwritten.
    out.status = status;
    out.body = QStringLiteral("<html><body><h1>%1</h1><p>服务器错误</p></body></html>").arg(status).toUtf8();
    out.contentType = kHtml;
}

// ---- Pictures.

quint32 crc32(const QByteArray& bytes)
{
    // The table is built once, on first use; this is the CRC-32 that PNG chunks carry over their
    // type and data.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// A small PNG whose header claims 30,000 x 30,000 pixels.
QByteArray pictureBomb()
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    // A genuine 8 x 8 image, so only the header lies.
    QByteArray bytes = StubStore::encoded(small, "PNG");
    // The header chunk follows the 8-byte signature: length (4), "IHDR" (4), width, height…
    const auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // Offset 16 is past the signature (8 bytes), the length (4) and "IHDR" (4); the 8 bytes
    // replaced are the width and the height.
    bytes.replace(16, 8, be32(30000) + be32(30000));
    // The CRC follows the 13 data bytes, at 16 + 13 = 29. It covers "IHDR" and the data, bytes 12
    // to 28, so the chunk's checksum still matches.
    bytes.replace(29, 4, be32(crc32(bytes.mid(12, 17))));
    return bytes;
}

// A real picture of 5,000 x 5,000 pixels, in a few kilobytes.
const QByteArray& hugePicture()
{
    // Encoded once, on the first call, and shared by every later one.
    static const QByteArray bytes = [] {
        QImage image(5000, 5000, QImage::Format_Mono);
        image.fill(1);
        return StubStore::encoded(image, "PNG");
    }();
    return bytes;
}

QByteArray hugeSvg()
{
    // Both sizes claim 100,000, and the embedded image points at a local file.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"100000\" height=\"100000\"><image xlink:href=\"file:///etc/passwd\" width=\"10\" height=\"10\"/>"
           "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>";
}

}  // namespace

StubHostile::StubHostile(quint64 seed)
    : m_seed(seed)
{
}

StubRandom StubHostile::streamFor(const QString& request)
{
    std::lock_guard lock(m_mutex);
    // The count is read, then raised, so the first request on a path uses 0. The lock guards the
    // counts, which every call shares.
    return StubRandom(StubRandom::key(m_seed, request, m_counts[request]++));
}

QByteArray StubHostile::mutatedJson(const QJsonObject& answer, StubRandom& random)
{
    QJsonValue root = answer;
    bool longUsed = false;
    // The paths are collected again for each change, so a later change sees the tree as the
    // earlier ones left it and never targets a removed place.
    const int changes = random.between(1, 3);
    for (int c = 0; c < changes; ++c) {
        QList<Path> all;
        QList<Path> lists;
        collect(root, {}, all, lists);
        // An empty answer has no places, so it comes back as "{}".
        if (all.isEmpty())
            break;
        // There is at most one long list or long text per answer: both set longUsed, and once it
        // is set the long-text range falls back to a short text.
        if (!longUsed && !lists.isEmpty() && random.chance(300)) {
            const Path path = random.pick(lists);
            root = replaced(root, path, QJsonValue(longList(valueAt(root, path).toArray(), random)));
            longUsed = true;
            continue;
        }
        // The envelope's own keys ("status", "is_login", "msg", "data") a quarter of the time.
        QList<Path> top;
        for (const Path& path : all)
            if (path.size() == 1)
                top.append(path);
        const Path path = !top.isEmpty() && random.chance(250) ? random.pick(top) : random.pick(all);
        const QJsonValue value = valueAt(root, path);
        // Of 100: 0–14 remove, 15–26 null, 27–44 wrong type, 45–64 a number, 65–91 a text, 92–99 a
        // long text.
        const int kind = random.below(100);
        std::optional<QJsonValue> next;
        if (kind < 15) {
            next.reset();  // missing
        } else if (kind < 27) {
            next = QJsonValue(QJsonValue::Null);
        } else if (kind < 45) {
            next = wrongType(value, random);
        } else if (kind < 65) {
            const QByteArray number = random.pick(numbers());
            next = random.chance(500) ? raw(number) : QJsonValue(QString::fromLatin1(number));
        } else if (kind < 92 || longUsed) {
            next = random.chance(100) ? raw("\"\\ud800x\"") : QJsonValue(random.pick(texts()));
        } else {
            next = QJsonValue(longText(random));
            longUsed = true;
        }
        root = replaced(root, path, next);
    }
    return written(root);
}

StubHostile::Answer StubHostile::api(const QString& request, const QJsonObject& answer)
{
    StubRandom random = streamFor(request);
    Answer out = begun(random, "application/json; charset=utf-8");
    // The compact text of the real answer, used as it is or as the base of the broken bodies.
    const QByteArray real = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // Of 1000: 450 real, 350 mutated, 50 with a wrong "data", 30 empty, 50 not JSON, 35 dropped
    // and 35 with an error status.
    const int r = random.below(1000);
    if (r < 450) {
        out.body = real;
    } else if (r < 800) {
        out.body = mutatedJson(answer, random);
    } else if (r < 850) {
        QJsonObject changed = answer;
        // An answer without "data" hands wrongType an undefined value, which takes its default
        // case.
        changed.insert("data", wrongType(answer.value("data"), random));
        out.body = written(changed);
    } else if (r < 880) {
        out.body.clear();
    } else if (r < 930) {
        out.body = notJson(real, random);
    } else if (r < 965) {
        out.body = real;
        out.drop = random.chance(500) ? Answer::Drop::BeforeBody : Answer::Drop::InBody;
    } else {
        const int status = QList<int>{500, 502, 404, 403}.at(random.below(4));
        if (random.chance(500)) {
            serverError(out, status);
        } else {
            out.status = status;
            // The error status carries the real, valid JSON body.
            out.body = real;
        }
    }
    return out;
}

StubHostile::Answer StubHostile::page(const QString& request, const QByteArray& html)
{
    StubRandom random = streamFor(request);
    Answer out = begun(random, kHtml);
    // Of 1000: 600 real, 100 long markup, 60 empty, 60 broken bodies, 80 cut off and 100 error
    // pages.
    const int r = random.below(1000);
    if (r < 600) {
        out.body = html;
    } else if (r < 700) {
        QString text;
        // The block is repeated whole until there are at least kTextLength characters, and it is
        // not truncated.
        while (text.size() < kTextLength)
            text += QStringLiteral("<p><font color=\"#ff0000\"><b>条款</b></font><img src=\"file:///etc/passwd\">"
                                   "<img src=\"file:///dev/zero\"><img src=\"/dev/zero\" width=\"99999\">"
                                   "<img src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'%3E"
                                   "%3Cimage href='/dev/zero'/%3E%3C/svg%3E\">"
                                   "<script>alert(1)</script><a href=\"file:///etc/passwd\">链接</a></p>");
        out.body = "<html><body>" + text.toUtf8() + "</body></html>";
    } else if (r < 760) {
        out.body.clear();
    } else if (r < 820) {
        out.body = notJson(html, random);
    } else if (r < 900) {
        out.body = html;
        out.drop = Answer::Drop::InBody;
    } else {
        serverError(out, 500);
    }
    return out;
}

StubHostile::Answer StubHostile::picture(const QString& request, const std::optional<QByteArray>& bytes,
                                         const QByteArray& contentType)
{
    StubRandom random = streamFor(request);
    Answer out = begun(random, contentType);
    // A missing key gives a 404 with an empty body, before the variant is drawn.
    if (!bytes) {
        out.status = 404;
        return out;
    }
    // Of 1000: 550 real, 70 halved, 50 random bytes, 30 empty, 60 bombs, 50 huge, 30 SVG, 30 JSON,
    // 30 with a 404, 50 dropped and 50 error pages.
    const int r = random.below(1000);
    if (r < 550) {
        out.body = *bytes;
    } else if (r < 620) {
        out.body = bytes->left(bytes->size() / 2);
    } else if (r < 670) {
        const int n = random.between(1, 8192);
        for (int i = 0; i < n; ++i)
            out.body.append(char(random.below(256)));
    } else if (r < 700) {
        out.body.clear();
    } else if (r < 760) {
        out.body = pictureBomb();
        out.contentType = "image/png";
    } else if (r < 810) {
        out.body = hugePicture();
        out.contentType = "image/png";
    } else if (r < 840) {
        out.body = hugeSvg();
        out.contentType = "image/svg+xml";
    } else if (r < 870) {
        // JSON text, served under the picture's own content type.
        out.body = R"({"error":"not a picture"})";
    } else if (r < 900) {
        out.status = 404;
    } else if (r < 950) {
        out.body = *bytes;
        out.drop = random.chance(500) ? Answer::Drop::BeforeBody : Answer::Drop::InBody;
    } else {
        serverError(out, 500);
    }
    return out;
}

StubHostile::Answer StubHostile::upload(const QString& request, int status, const QByteArray& body)
{
    StubRandom random = streamFor(request);
    Answer out = begun(random, "application/json");
    // The store's status is kept unless an error page replaces it.
    out.status = status;
    const int r = random.below(1000);
    // A body that is not a JSON object parses to an empty object, which mutatedJson writes as
    // "{}".
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (r < 500) {
        out.body = body;
    } else if (r < 800) {
        out.body = mutatedJson(answer, random);
    } else if (r < 880) {
        out.body = notJson(body, random);
    } else if (r < 940) {
        out.body = body;
        out.drop = Answer::Drop::InBody;
    } else {
        serverError(out, 500);
    }
    return out;
}
