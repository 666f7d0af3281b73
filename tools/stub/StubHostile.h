#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>

class StubRandom;

// The hostile stub (quillora-stub --hostile SEED): every answer of the local stub, mutated the
// way a broken or hostile server answers. Each request gets its own random stream, keyed by the
// seed, the request's method and path, and its count on that path, so a run is the same on
// every machine for the same requests. Most answers stay usable, so that a walk through the
// client still reaches deep screens; the rest have fields missing, null or of the wrong type,
// numbers past any range, texts of 100,000 characters or markup, lists of 10,000 items, a
// "data" of the wrong type, empty or non-JSON bodies, error statuses, slow answers and dropped
// connections. The picture store gives broken and huge pictures too.
class StubHostile {
public:
    // What goes back for one request: after `delayMs`, a status and a body, or a connection
    // that closes before (or in the middle of) the body it announced.
    struct Answer {
        enum class Drop { None, BeforeBody, InBody };
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;
        Drop drop = Drop::None;
    };

    static constexpr int kLongestDelayMs = 300;
    static constexpr int kListLength = 10000;
    static constexpr int kTextLength = 100000;

    explicit StubHostile(quint64 seed);

    // `request` names it: the method and the path ("GET /index.php/v3/vkt/api/user").
    Answer api(const QString& request, const QJsonObject& answer);
    // The agreement page (HTML).
    Answer page(const QString& request, const QByteArray& html);
    // A picture of the store; no bytes for a key the store does not have.
    Answer picture(const QString& request, const std::optional<QByteArray>& bytes, const QByteArray& contentType);
    // The store's answer to an upload.
    Answer upload(const QString& request, int status, const QByteArray& body);

    // The answer with one to three of its values changed, as JSON text. Numbers that no double
    // holds ("9223372036854775808") and texts that JSON allows but no QString round-trips (a
    // lone surrogate) are written as the text given.
    static QByteArray mutatedJson(const QJsonObject& answer, StubRandom& random);

private:
    StubRandom streamFor(const QString& request);

    quint64 m_seed;
    std::mutex m_mutex;
    QHash<QString, quint64> m_counts;
};
