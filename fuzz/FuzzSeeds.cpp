/*
 * Builds fresh seed inputs for each fuzz target and returns them keyed by target name. make()
 * first drives a StubSession through a scripted client session against the local stub API,
 * recording every answer as compact JSON. Those answers become the api_answer seeds, and the
 * middle one also becomes the body of the framed HTTP answers. The installed font faces are read
 * once and shared by the font-file and font-table seeds. The other groups are built on their own
 * from the stub store, the link builders, Qt's image writers, plist conversion and literal texts.
 */
#include "FuzzSeeds.h"

#include "StubApi.h"
#include "StubStore.h"
#include "platform/core/PlistFile.h"
#include "platform/fonts/EmojiFreeFace.h"
#include "platform/fonts/FontTables.h"
#include "platform/fonts/SfntFont.h"
#include "platform/fonts/SystemFontFiles.h"
#include "platform/links/AlipayLink.h"
#include "platform/links/LinkUrls.h"
#include "platform/ui/Fonts.h"
#include "shell/ServerTimeOffset.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <plist/plist.h>

#include <algorithm>

namespace FuzzSeeds {

namespace {

const QString kBase = QStringLiteral("https://localhost:8443");
const QString kPrefix = QStringLiteral("/index.php/");

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The stub's answers, asked as the client asks: signed, with the session token after sign-in.
class StubSession {
public:
    explicit StubSession(const QString& answersFile) : m_api(answersFile) {}

    // Signs a request the way the client does. It adds the session token once signed in (unless
    // withToken is false) and the current seconds as "timestamp". It sorts the parameters by the
    // UTF-8 bytes of their keys, then hashes timestamp, base, path, "?" and the joined pairs with
    // MD5 into a hex "sig". Every answer is recorded, refusals included, so failed calls become
    // seeds too.
    QJsonObject ask(const QString& api, StubQuery params = {}, bool withToken = true)
    {
        if (withToken && !m_token.isEmpty())
            params.append({QStringLiteral("token"), m_token});
        const QString path = kPrefix + api;
        const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
        params.append({QStringLiteral("timestamp"), timestamp});
        // Byte order on UTF-8 keys, stable so equal keys stay in the order given: keys page,
        // token, timestamp come out as page, timestamp, token.
        std::stable_sort(params.begin(), params.end(),
                         [](const auto& a, const auto& b) { return a.first.toUtf8() < b.first.toUtf8(); });
        QStringList pairs;
        for (const auto& [key, value] : params)
            pairs.append(key + QLatin1Char('=') + value);
        const QString signed_ = timestamp + kBase + path + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
        // "sig" is appended only after the signed string is built, so it never signs itself and
        // stays last in the query.
        params.append({QStringLiteral("sig"), QString::fromLatin1(QCryptographicHash::hash(
                                                  signed_.toUtf8(), QCryptographicHash::Md5).toHex())});
        const QJsonObject answer = m_api.answer(kBase, path, params);
        m_answers.append(compact(answer));
        return answer;
    }

    void signIn(const QString& username, const QString& password)
    {
        // Sent without a token, so an earlier session's token is not part of the sign-in.
        const QJsonObject answer = ask(QStringLiteral("v3/vkt/login"),
                                       {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}},
                                       false);
        // An answer without a "token" string gives an empty token, so a refused sign-in leaves
        // later calls unsigned by any session.
        m_token = answer.value(QLatin1String("token")).toString();
    }

    const QList<QByteArray>& answers() const { return m_answers; }

private:
    StubApi m_api;
    QString m_token;
    QList<QByteArray> m_answers;
};

// The first value of `key` among the records of an answer's "data" list.
QString firstOf(const QJsonObject& answer, const char* key)
{
    const QJsonArray records = answer.value(QLatin1String("data")).toArray();
    // An answer with no records gives an empty value, which callers pass on as an empty parameter.
    if (records.isEmpty())
        return {};
    const QJsonValue value = records.first().toObject().value(QLatin1String(key));
    // A non-string value becomes its decimal text, and a missing key becomes "0".
    return value.isString() ? value.toString() : QString::number(value.toInteger());
}

// The order of calls matters. The user call before any sign-in records the signed-out answer. A
// wrong-password sign-in records a refusal before the real one with the sample file's account.
// Later calls take their ids from earlier answers: a province, mission ids and a chat partner.
QList<QByteArray> apiAnswers(const QString& answersFile)
{
    StubSession stub(answersFile);
    QFile file(answersFile);
    // A file that cannot be opened or holds no JSON object leaves the sample empty, and the real
    // sign-in then sends empty credentials.
    const QJsonObject sample =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();

    stub.ask(QStringLiteral("v3/vkt/api/user"));  // before sign-in: the session is over
    stub.signIn(QStringLiteral("13800000000"), QStringLiteral("wrong"));
    const QString username = sample.value("account").toObject().value("data").toObject().value("username").toString();
    stub.signIn(username, sample.value("account").toObject().value("password").toString());

    stub.ask(QStringLiteral("v3/vkt/index/get_timestamp"));
    stub.ask(QStringLiteral("v3/app_index/echo_qiniu_token"));
    stub.ask(QStringLiteral("v3/vkt/api/user"));
    stub.ask(QStringLiteral("v3/vkt/api/index"));
    stub.ask(QStringLiteral("v3/vkt/api/get_mission_type"));
    const QJsonObject provinces = stub.ask(QStringLiteral("v3/vkt/sigup/get_province"));
    stub.ask(QStringLiteral("v3/vkt/sigup/get_province"), {{QStringLiteral("province_id"), firstOf(provinces, "pr_id")}});
    stub.ask(QStringLiteral("v3/vkt/api/search_school"), {{QStringLiteral("school"), QStringLiteral("大学")}});

    QString missionId;
    QString multiMissionId;
    // Each status asks page 1 of both mission lists. An id is kept from the first status whose
    // answer has a record, so later statuses only fill an id still empty.
    for (const char* status : {"0", "1", "2", "3"}) {
        const QJsonObject single = stub.ask(QStringLiteral("v3/vkt/api/get_single_mission"),
                                            {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("status"), status}});
        const QJsonObject multi = stub.ask(QStringLiteral("v3/vkt/api/get_multi_mission"),
                                           {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("status"), status}});
        if (missionId.isEmpty())
            missionId = firstOf(single, "id");
        if (multiMissionId.isEmpty())
            multiMissionId = firstOf(multi, "id");
    }
    // With no mission found, the id is empty and each detail call is still asked with an empty
    // mission_id.
    for (const QString& id : {missionId, multiMissionId}) {
        const StubQuery mission{{QStringLiteral("mission_id"), id}};
        stub.ask(QStringLiteral("v3/mission/get_detail"), mission);
        stub.ask(QStringLiteral("v3/mission/get_share_url"), mission);
        stub.ask(QStringLiteral("v3/mission/get_detail_comment"), {{QStringLiteral("mission_id"), id}, {QStringLiteral("page"), QStringLiteral("1")}});
        stub.ask(QStringLiteral("v3/vkt/api/get_multi_mission_join_user"), mission);
    }
    const QJsonObject conversations = stub.ask(QStringLiteral("v3/msg/get_private_msg"), {{QStringLiteral("page"), QStringLiteral("1")}});
    const QString partner = firstOf(conversations, "chat_with_user_id");
    stub.ask(QStringLiteral("v3/msg/get_private_msg"),
             {{QStringLiteral("chat_with_user_id"), partner}, {QStringLiteral("page"), QStringLiteral("1")}});
    stub.ask(QStringLiteral("v3/vkt/api/get_now_doing"), {{QStringLiteral("user_id"), partner}});
    stub.ask(QStringLiteral("v3/vkt/api/get_user_info"), {{QStringLiteral("user_id"), partner}});
    stub.ask(QStringLiteral("v3/vkt/api/get_msg_often_content"));
    for (const char* type : {"in", "out"})
        stub.ask(QStringLiteral("v3/vkt/api/my_purse_in_and_out"), {{QStringLiteral("type"), type}, {QStringLiteral("page"), QStringLiteral("0")}});
    const StubQuery order{{QStringLiteral("pay_money"), QStringLiteral("12.5")}, {QStringLiteral("batch_id"), QStringLiteral("charge")}};
    stub.ask(QStringLiteral("v3/vkt/wx_pay"), order);
    stub.ask(QStringLiteral("v3/vkt/alipay"), order);
    stub.ask(QStringLiteral("v3/vkt/api/balance_pay"),
             {{QStringLiteral("batch_id"), missionId}, {QStringLiteral("pay_password"), QStringLiteral("000000")}});
    stub.ask(QStringLiteral("v3/my_purse/check_pay_password"), {{QStringLiteral("pay_password"), QStringLiteral("000000")}});

    QList<QByteArray> seeds = stub.answers();
    // Each top-level section of the sample file is appended after the recorded answers. A section
    // that is neither object nor array converts to an empty array and is written as "[]".
    for (const QJsonValue& section : sample)
        seeds.append(section.isObject() ? compact(section.toObject()) : QJsonDocument(section.toArray()).toJson(QJsonDocument::Compact));
    return seeds;
}

// Three store uploads: a valid token with a key, the same token with an empty key, and the token
// "expired". A hand-made upload-token answer is added after them; the status each upload writes is
// not used.
QList<QByteArray> uploadAnswers()
{
    QTemporaryDir folder;
    StubStore store(folder.path());
    QList<QByteArray> seeds;
    int status = 0;
    seeds.append(store.upload(QStringLiteral("stub-uptoken-1"), QStringLiteral("2024-05-01_aB3dE5gH.png"), "jpeg", &status));
    seeds.append(store.upload(QStringLiteral("stub-uptoken-1"), QString(), "jpeg", &status));
    seeds.append(store.upload(QStringLiteral("expired"), QStringLiteral("2024-05-01_aB3dE5gH.png"), "jpeg", &status));
    seeds.append(compact({{"status", "true"}, {"is_login", 1}, {"uptoken", "stub-uptoken-1"}}));
    return seeds;
}

QList<QByteArray> returnUrls()
{
    const QString weChat = QStringLiteral("wx0123456789abcdef");
    const QString alipay = QString::fromLatin1(AlipayLink::kDefaultScheme);
    // The first link builder gives three kinds: success, user cancel, and an error with an extra
    // errStr parameter appended.
    QStringList urls{
        LinkUrls::weChatUrl(weChat, WeChatResponse::Kind::Pay, WeChatResponse::kSuccess),
        LinkUrls::weChatUrl(weChat, WeChatResponse::Kind::Share, WeChatResponse::kUserCancel),
        LinkUrls::weChatUrl(weChat, WeChatResponse::Kind::Pay, WeChatResponse::kCommonError) + QStringLiteral("&errStr=x"),
    };
    // The second builder gives one result URL for each of three result statuses, with empty memo
    // and result values.
    for (const char* status : {"9000", "6001", "4000"}) {
        urls.append(LinkUrls::alipayResultUrl(alipay, {{QStringLiteral("resultStatus"), QString::fromLatin1(status)},
                                                       {QStringLiteral("memo"), QString()},
                                                       {QStringLiteral("result"), QString()}}));
    }
    QList<QByteArray> seeds;
    for (const QString& url : urls)
        seeds.append(url.toUtf8() + '\n');
    return seeds;
}

QList<QByteArray> pictures()
{
    QList<QByteArray> seeds;
    QTemporaryDir folder;
    // Each picture and temporary folder lives only for this call. A sample key the store has no
    // bytes for is skipped.
    StubStore store(folder.path());
    // The stub's sample pictures, as the thumbnails the screens ask for.
    for (const char* key : {"sample_avatar_0.png", "sample_photo_1.png"}) {
        if (const auto bytes = store.picture(QString::fromLatin1(key), QStringLiteral("imageView2/1/w/24/h/24/interlace/1")))
            seeds.append(*bytes);
    }
    // A small picture in every format the loader can be sent.
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 6, 4, QColor(0xa1, 0x6d, 0xda));
    // The painter is ended before any writer reads the image.
    painter.end();
    // Only formats whose writer succeeds on this build add a seed, so the set follows the
    // installed image plugins.
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (QImageWriter(&buffer, format).write(image))
            seeds.append(bytes);
    }
    seeds.append(R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="8"><rect x="2" y="2" width="6" height="4" fill="#a16dda"/></svg>)");
    // GIF has no writer here: a 1×1 picture by hand.
    seeds.append(QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b"));
    return seeds;
}

QByteArray binaryPlist(const QByteArray& xml)
{
    // Parses the XML with libplist and writes the tree back in binary form. XML that does not
    // parse gives an empty result. Both the binary buffer and the tree are freed with libplist's
    // own calls.
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    if (!root)
        return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray out(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

QList<QByteArray> defaultsFiles()
{
    // What the client keeps after a sign-in, a location and an upload token.
    const QVariantMap values{
        {QStringLiteral("IP"), QStringLiteral("https://127.0.0.1:8443/index.php/")},
        {QStringLiteral("KTOKEN"), QStringLiteral("0123456789abcdef")},
        {QStringLiteral("nickname"), QStringLiteral("青木文化传媒")},
        {QStringLiteral("user_id"), qint64(1001)},
        {QStringLiteral("school_id"), QStringLiteral("12")},
        {QStringLiteral("latitude"), QStringLiteral("31.230400")},
        {QStringLiteral("longitude"), 121.4737},
        {QStringLiteral("address"), QVariant::fromValue(nullptr)},
        {QStringLiteral("uptokenTimestamp"), QStringLiteral("1714521600")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(-2)}},
        {QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(1714521600, Qt::UTC)},
        {QStringLiteral("bytes"), QByteArray("\x01\x02", 2)},
    };
    const QByteArray xml = PlistFile::toXml(values);
    const QByteArray offset = PlistFile::toXml(QVariantMap{{QString::fromLatin1(ServerTimeOffset::kKey), ServerTimeOffset::format(-3)}});
    // Three seeds: the XML plist, the same values in binary form, and a plist holding only the
    // server time offset key, formatted from -3.
    return {xml, binaryPlist(xml), offset};
}

QList<QByteArray> typedNumbers()
{
    // Each line is one field of the numbers target: amount, balance or places, account, name, then
    // password or school count. The seeds cover a unit suffix, empty fields, three decimals, an
    // exponent, a long run of digits, zeros, both signs and padding blanks.
    return {
        "12.5\n235.50\npay@quillora.local\n张三\n123456",
        "100.5元\n\n\n\n",
        "2.555\n3\n帮忙取快递\nhttp://quillora.local/x\n2",
        "1e3\n99999999999",
        "0.0\n0",
        "-7.05\n+2",
        " 007 \n1.5",
    };
}

// The bytes of an answer as a server sends them, after the two bytes that choose how the
// target reads them: `how` (1: to HEAD, 2: a small body limit, 4: the connection then closes)
// and the size of the pieces.
QByteArray httpSeed(quint8 how, quint8 piece, const QByteArray& answer)
{
    // Example: httpSeed(4, 32, answer) gives byte 0x04, byte 0x20, then the answer. The target
    // turns the second byte into pieces of (byte % 64) + 1 bytes, so 32 starts with 33-byte pieces
    // and 64 with 1-byte pieces. A `how` of 6 combines the small limit with the close.
    return QByteArray(1, char(how)) + char(piece) + answer;
}

QByteArray chunked(const QByteArray& body)
{
    // Cuts the body into 100-byte chunks, each after its size in hex. A 250-byte body gives sizes
    // 64, 64 and 32, then the closing zero chunk and an empty trailer line.
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += 100) {
        const QByteArray chunk = body.mid(at, 100);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Answers framed every way the client meets: by length, in chunks, to the connection's close,
// after interim answers, redirects, refusals; a stub API answer as their body.
QList<QByteArray> httpAnswers(const QList<QByteArray>& apiAnswers)
{
    // The middle recorded answer serves as the body. With no answers, the index is 0 and value()
    // falls back to the short status object.
    const QByteArray body = apiAnswers.value(apiAnswers.size() / 2, "{\"status\":\"true\"}");
    const QByteArray json = "Content-Type: application/json; charset=utf-8\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Variants cover: a declared length, chunked bodies (one with an extension and a trailer),
    // close-delimited bodies, interim answers before the real one, redirects, a 304 with a length
    // but no body, a HEAD answer, a refusal under the small limit, a folded header, and bare line
    // feeds with a close.
    return {
        httpSeed(0, 64, "HTTP/1.1 200 OK\r\nServer: stub\r\n" + json + length + "\r\n" + body),
        httpSeed(0, 7, "HTTP/1.1 200 OK\r\n" + json + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body)),
        httpSeed(0, 13, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n"),
        httpSeed(4, 32, "HTTP/1.0 200 OK\r\n" + json + "\r\n" + body),
        httpSeed(4, 5, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body),
        httpSeed(0, 9, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"
                       "HTTP/1.1 200 OK\r\n" + length + "\r\n" + body),
        httpSeed(0, 16, "HTTP/1.1 302 Found\r\nLocation: https://localhost:8443/index.php/v3/vkt/api/user\r\nContent-Length: 0\r\n\r\n"),
        httpSeed(0, 16, "HTTP/1.1 301 Moved Permanently\r\nLocation: /x\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nmoved"),
        httpSeed(0, 3, "HTTP/1.1 304 Not Modified\r\nETag: \"abc\"\r\nContent-Length: 1234\r\n\r\n"),
        httpSeed(1, 11, "HTTP/1.1 200 OK\r\n" + json + length + "\r\n"),
        httpSeed(2, 20, "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: 18\r\n\r\n"
                        "{\"error\":\"token\"}\n"),
        httpSeed(0, 64, "HTTP/1.1 204 No Content\r\nFolded: a\r\n b\r\n\r\nHTTP/1.1 200 OK\r\n"),
        httpSeed(6, 1, "HTTP/1.1 502 Bad Gateway\nContent-Length: 3\n\nbad"),
    };
}

QList<QByteArray> chatTexts()
{
    // The UTF-8 texts include emoji built from several code points, to reach the chat reader's
    // handling of combined characters.
    return {
        "你好",
        "好的\xf0\x9f\x98\x80",                                  // a Chinese text ending in an emoji
        "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",                      // an emoji with a skin tone
        "\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3",                      // a flag
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",  // a family
        "e\xcc\x81 \t",                                           // a letter with its accent, blanks
    };
}

// The faces the font set-up reads: the system face's regular and bold, and the colour emoji
// font.
std::vector<SfntFont> installedFaces()
{
    // Asks for the regular "Sans Serif" file, its bold only when the regular is found, and the
    // emoji family. A file that cannot be opened or parsed is skipped. On a machine without these
    // fonts the list can be empty, and the font seed groups then hold only the seeds that need no
    // face.
    QStringList files;
    if (const auto regular = SystemFontFiles::regular(QStringLiteral("Sans Serif"))) {
        files.append(regular->file);
        if (const auto bold = SystemFontFiles::bold(regular->family))
            files.append(bold->file);
    }
    if (const auto emoji = SystemFontFiles::regular(QString::fromLatin1(kEmojiFontFamily)))
        files.append(emoji->file);
    std::vector<SfntFont> faces;
    for (const QString& name : files) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly)) {
            if (auto face = SfntFont::parse(file.readAll()))
                faces.push_back(std::move(*face));
        }
    }
    return faces;
}

// The five tables cutDown copies from a face.
const quint32 kReadTables[] = {SfntFont::tag("cmap"), SfntFont::tag("head"), SfntFont::tag("maxp"), SfntFont::tag("name"),
                               SfntFont::tag("OS/2")};

// A face cut down to the tables the readers read: its outlines would only slow the fuzzer.
QByteArray cutDown(const SfntFont& face)
{
    // Starts from a twelve-byte header that parses into a face with no tables, then copies in each
    // listed table the source face has. A face that cannot be written out gives an empty seed.
    auto kept = SfntFont::parse(QByteArray::fromHex("00010000") + QByteArray(8, '\0'));
    for (const quint32 tag : kReadTables) {
        if (const QByteArray table = face.table(tag); !table.isEmpty())
            kept->setTable(tag, table);
    }
    return kept->toFile().value_or(QByteArray());
}

QList<QByteArray> fontFiles(const std::vector<SfntFont>& faces)
{
    QList<QByteArray> seeds;
    for (const SfntFont& face : faces)
        seeds.append(cutDown(face));
    // The copy the set-up makes of the system face.
    if (!seeds.isEmpty()) {
        // The first cut-down face goes through the emoji-free copy with a rule that accepts every
        // character. It is appended only when the copy produces a file.
        if (const auto copy = EmojiFreeFace::make(seeds.first(), QStringLiteral("Seed Sans"), [](char32_t) { return true; }).file)
            seeds.append(*copy);
    }
    return seeds;
}

QList<QByteArray> fontTables(const std::vector<SfntFont>& faces)
{
    QList<QByteArray> seeds;
    for (const SfntFont& face : faces)
        seeds << face.table(SfntFont::tag("cmap")) << face.table(SfntFont::tag("name"));
    // The two shapes of table the set-up writes.
    seeds << FontTables::characterMapTable({{0x20, 0x7E, 3}, {0x4E2D, 0x4E2D, 200}})
          << FontTables::characterMapTable({{0x20, 0x7E, 3}, {0x1F600, 0x1F64F, 300}});
    return seeds;
}

}  // namespace

QMap<QString, QList<QByteArray>> make(const QString& stubAnswersFile)
{
    // The API answers are made once and reused as HTTP bodies. The faces are read once for both
    // font groups. The keys must match the names in FuzzBodies::targets().
    const QList<QByteArray> answers = apiAnswers(stubAnswersFile);
    const std::vector<SfntFont> faces = installedFaces();
    return {
        {QStringLiteral("api_answer"), answers},
        {QStringLiteral("http_response"), httpAnswers(answers)},
        {QStringLiteral("upload_answer"), uploadAnswers()},
        {QStringLiteral("return_url"), returnUrls()},
        {QStringLiteral("picture"), pictures()},
        {QStringLiteral("defaults"), defaultsFiles()},
        {QStringLiteral("numbers"), typedNumbers()},
        {QStringLiteral("chat_text"), chatTexts()},
        {QStringLiteral("font_file"), fontFiles(faces)},
        {QStringLiteral("font_tables"), fontTables(faces)},
    };
}

}  // namespace FuzzSeeds
