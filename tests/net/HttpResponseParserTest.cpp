/*
 * Tests HttpResponseParser, an incremental HTTP/1.x response reader: bytes go in through feed,
 * finish reports the close, and it ends in NeedMore, Done, Error or TooLarge. A table of cases
 * covers length, chunked and read-until-close framing, statuses without a body, interim answers,
 * keep-alive rules and malformed header lines. The same table is replayed whole, split at every
 * byte, and byte by byte, to show the result never depends on how the bytes arrive. Further tests
 * push header lines, field counts and bodies past their limits, then feed random and mutated
 * bytes. In every case the parser must stop in a final state without keeping more than its limit.
 */
#include "platform/net/HttpResponseParser.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>

#include <optional>

namespace {

using State = HttpResponseParser::State;

// Most cases start with this status line and append their headers and body to it.
const QByteArray kOk = "HTTP/1.1 200 OK\r\n";

// Everything one parser run ends with, gathered so that runs over differently split input can be
// compared field by field.
struct Read {
    State state = State::NeedMore;
    int status = 0;
    QByteArray body;
    bool keepAlive = false;
    QByteArray header;  // of the name the case asks about
};

struct Case {
    const char* name;
    QByteArray bytes;
    bool closed;  // the connection closes after the bytes
    State state;
    int status = 0;
    QByteArray body = {};
    bool keepAlive = false;
    // The "length" row asks for "content-type" and gets the Content-Type value, so header lookup
    // ignores case.
    QByteArray headerName = "Content-Type";
    QByteArray headerValue = {};
    bool head = false;  // the answer is to a HEAD request
};

// Feeds `pieces` one after the other, then the close if the case has one.
Read read(const Case& c, const QList<QByteArray>& pieces, qint64 bodyLimit = 1024)
{
    // The default body limit of 1024 is far above every table body, so no table row reaches
    // TooLarge.
    HttpResponseParser parser(bodyLimit);
    parser.setHeadRequest(c.head);
    State state = State::NeedMore;
    for (const QByteArray& piece : pieces)
        state = parser.feed(piece);
    // finish is called only for rows that close. Without it, a body read until the close stays
    // NeedMore, as the "until the close, still open" row shows.
    if (c.closed)
        state = parser.finish();
    // The state returned by the last call must agree with what state() reports afterwards.
    EXPECT_EQ(parser.state(), state);
    return {state, parser.status(), parser.body(), parser.keepAlive(), parser.header(c.headerName)};
}

const QList<Case>& cases()
{
    // Rows fill the Case fields in order, and omitted ones keep their defaults: status 0, empty
    // body, keepAlive false, Content-Type with an expected empty value, and not a HEAD answer.
    // Error rows give only the name, bytes, close and state.
    static const QList<Case> list = {
        // Bodies framed by a length.
        {"length", kOk + "Content-Type: application/json\r\nContent-Length: 5\r\n\r\nhello", false, State::Done, 200,
         "hello", true, "content-type", "application/json"},
        {"length zero", kOk + "Content-Length: 0\r\n\r\n", false, State::Done, 200, "", true},
        {"length given twice alike", kOk + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nhi", false, State::Done, 200, "hi", true},
        {"length given twice unlike", kOk + "Content-Length: 2, 3\r\n\r\nhi", false, State::Error},
        {"length with a sign", kOk + "Content-Length: +2\r\n\r\nhi", false, State::Error},
        {"length not a number", kOk + "Content-Length: 2x\r\n\r\nhi", false, State::Error},
        {"length cut off by the close", kOk + "Content-Length: 5\r\n\r\nhel", true, State::Error},
        {"bytes after the answer", kOk + "Content-Length: 2\r\n\r\nhiHTTP/1.1 200 OK\r\n", false, State::Done, 200, "hi", false},
        // Chunked bodies.
        {"chunks with extensions and trailers",
         kOk + "Transfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\nA ; x=\"y\"\r\n, world!!!\r\n0\r\nExpires: never\r\n"
               "X-Check: 1\r\n\r\n",
         false, State::Done, 200, "hello, world!!!", true, "Expires", ""},
        {"chunked in capitals", kOk + "Transfer-Encoding: Chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", false, State::Done, 200, "hi", true},
        {"chunks beside a length", kOk + "Content-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", false,
         State::Done, 200, "hi", false},
        {"chunks cut off by the close", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true, State::Error},
        {"chunk longer than its size", kOk + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", false, State::Error},
        {"chunk size not hexadecimal", kOk + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::Error},
        {"chunk size too long", kOk + "Transfer-Encoding: chunked\r\n\r\n1000000000000000\r\n", false, State::Error},
        {"compressed coding", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n", false, State::Error},
        // Bodies that end with the connection.
        {"until the close", kOk + "Content-Type: text/plain\r\n\r\nall of it", true, State::Done, 200, "all of it", false,
         "Content-Type", "text/plain"},
        {"until the close, still open", kOk + "\r\nsome", false, State::NeedMore},
        // Answers without a body.
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, 204, "", true},
        {"no content, length zero", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", false, State::Done, 204, "", true},
        {"not modified", "HTTP/1.1 304 Not Modified\r\nETag: \"1\"\r\n\r\n", false, State::Done, 304, "", true},
        // One that declares a body anyway may send it late, as if it answered the next request.
        {"no content declaring a length", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", false, State::Done,
         204, "", false},
        {"no content declaring chunks", "HTTP/1.1 204 No Content\r\nTransfer-Encoding: chunked\r\n\r\n", false,
         State::Done, 204, "", false},
        {"not modified declaring a length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", false, State::Done,
         304, "", false},
        {"not modified declaring chunks", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n", false,
         State::Done, 304, "", false},
        {"not modified, length not a number", "HTTP/1.1 304 Not Modified\r\nContent-Length: x\r\n\r\n", false,
         State::Done, 304, "", false},
        {"answer to HEAD", kOk + "Content-Length: 100\r\n\r\n", false, State::Done, 200, "", true, "Content-Length", "100", true},
        {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + kOk
             + "Content-Length: 2\r\n\r\nhi",
         false, State::Done, 200, "hi", true, "Link", ""},
        {"protocol switch", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", false, State::Error},
        // Keeping the connection.
        {"asked to close", kOk + "Connection: keep-alive, Close\r\nContent-Length: 2\r\n\r\nhi", false, State::Done, 200, "hi", false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi", false, State::Done, 200, "hi", false},
        {"HTTP/1.0 kept alive", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nhi", false, State::Done,
         200, "hi", true},
        // Forms of header lines.
        {"bare line feeds, no reason", "HTTP/1.1 200\nContent-Length: 2\n\nhi", false, State::Done, 200, "hi", true},
        {"folded and repeated fields", kOk + "X-A: one\r\n  two\r\nx-a:three \r\nContent-Length: 0\r\n\r\n", false, State::Done,
         200, "", true, "X-A", "one two, three"},
        // Not an answer.
        {"garbage", "garbage\r\n\r\n", false, State::Error},
        {"empty first line", "\r\n" + kOk, false, State::Error},
        {"other version", "HTTP/2 200 OK\r\n\r\n", false, State::Error},
        {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Error},
        {"status out of range", "HTTP/1.1 600 Odd\r\n\r\n", false, State::Error},
        {"field without a colon", kOk + "Content-Length 2\r\n\r\nhi", false, State::Error},
        {"space in a field name", kOk + "Content Length: 2\r\n\r\nhi", false, State::Error},
        {"NUL in a field value", kOk + QByteArray("X-A: a\0b\r\n\r\n", 11), false, State::Error},
        {"carriage return in a field value", kOk + "X-A: a\rb\r\n\r\n", false, State::Error},
        {"folded line first", kOk + " X-A: a\r\n\r\n", false, State::Error},
        {"closed before any byte", "", true, State::Error},
        {"closed in the headers", kOk + "Content-Ty", true, State::Error},
    };
    return list;
}

TEST(HttpResponseParserTest, ReadsEachFramingAndTellsWhetherTheConnectionMayStay)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Read whole = read(c, {c.bytes});
        EXPECT_EQ(whole.state, c.state);
        // Done rows expect keepAlive false whenever the connection cannot simply be reused. That
        // covers extra bytes after the body, chunks beside a Content-Length, a 204 or 304 that
        // declares a body, "Close" among the Connection tokens, and HTTP/1.0 without Keep-Alive.
        if (c.state == State::Done) {
            EXPECT_EQ(whole.status, c.status);
            EXPECT_EQ(whole.body, c.body);
            EXPECT_EQ(whole.keepAlive, c.keepAlive);
            EXPECT_EQ(whole.header, c.headerValue);
        } else {
            // An answer that did not finish must never report that its connection may stay.
            EXPECT_FALSE(whole.keepAlive);
        }
    }
}

// However the bytes come in pieces, the answer reads the same.
TEST(HttpResponseParserTest, SplitAtEveryByteTheAnswerReadsTheSame)
{
    // Two runs count as the same only if state, status, body, keep-alive and the asked header all
    // agree.
    auto same = [](const Read& a, const Read& b) {
        return a.state == b.state && a.status == b.status && a.body == b.body && a.keepAlive == b.keepAlive
            && a.header == b.header;
    };
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Read whole = read(c, {c.bytes});
        // at runs from 0 to the full size, so an empty first piece and an empty last piece are
        // both fed.
        for (qsizetype at = 0; at <= c.bytes.size(); ++at)
            ASSERT_TRUE(same(read(c, {c.bytes.left(at), c.bytes.mid(at)}), whole)) << "split at " << at;
        QList<QByteArray> bytes;
        // One piece per byte, so every boundary between lines, headers and chunks falls between
        // two feeds.
        for (const char b : c.bytes)
            bytes.append(QByteArray(1, b));
        EXPECT_TRUE(same(read(c, bytes), whole)) << "byte by byte";
    }
}

TEST(HttpResponseParserTest, HeadersAndBodiesPastTheirLimitsAreTooLarge)
{
    const qint64 limit = 1024;
    const QByteArray filler(limit, 'x');
    QByteArray manyFields = kOk;
    // One field past kMaxHeaderFields, each with an empty value, so the count alone trips the
    // limit.
    for (int i = 0; i < HttpResponseParser::kMaxHeaderFields + 1; ++i)
        manyFields += "A:\r\n";
    // Exactly the limit passes while one byte more is TooLarge. A declared length or chunk size
    // past the limit is refused before any body byte arrives. An over-long chunk line is an Error,
    // unlike over-long header or trailer lines, which are TooLarge.
    const struct {
        const char* name;
        QByteArray bytes;
        State state;
    } limits[] = {
        {"body at the limit", kOk + "Content-Length: 1024\r\n\r\n" + filler, State::Done},
        {"declared past the limit, before any body byte", kOk + "Content-Length: 1025\r\n\r\n", State::TooLarge},
        {"declared far past the limit", kOk + "Content-Length: 999999999999999999\r\n\r\n", State::TooLarge},
        {"chunks at the limit", kOk + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + filler + "\r\n0\r\n\r\n", State::Done},
        {"chunks past the limit", kOk + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + filler + "\r\n1\r\n", State::TooLarge},
        {"a chunk declared past the limit", kOk + "Transfer-Encoding: chunked\r\n\r\nfffffff\r\n", State::TooLarge},
        {"until the close past the limit", kOk + "\r\n" + filler + "y", State::TooLarge},
        {"one long header line", kOk + "X-A: " + QByteArray(70 * 1024, 'a'), State::TooLarge},
        {"too many fields", manyFields, State::TooLarge},
        {"trailers past the header limit",
         kOk + "Transfer-Encoding: chunked\r\n\r\n0\r\n" + QByteArray(70 * 1024, 'a'), State::TooLarge},
        {"a chunk line without end", kOk + "Transfer-Encoding: chunked\r\n\r\n1;" + QByteArray(8 * 1024, 'e'), State::Error},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.name);
        // finish is never called here, so the read-until-close row must reach TooLarge while its
        // bytes are still arriving.
        HttpResponseParser parser(limit);
        EXPECT_EQ(parser.feed(c.bytes), c.state);
        EXPECT_LE(parser.body().size(), limit);
        // keepAlive may be set only on a Done ending.
        EXPECT_FALSE(parser.keepAlive() && c.state != State::Done);
        // Nothing more is taken in once the answer is over.
        parser.feed(QByteArray(64 * 1024, 'z'));
        EXPECT_EQ(parser.state(), c.state);
        EXPECT_LE(parser.body().size(), limit);
    }
}

// Random bytes, and random changes to good answers, in random pieces: the parser ends in one
// of its states and never keeps more than its limits, whatever comes.
TEST(HttpResponseParserTest, AnyBytesEndInAStateWithinTheLimits)
{
    // The fixed seed makes every run feed the same bytes, so a failure repeats and its bytes can
    // be printed in hex.
    QRandomGenerator random(2024);
    const qint64 limit = 256;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Even rounds take a table case and overwrite 1 to 3 random positions; odd rounds use 1 to
        // 599 fully random bytes.
        if (round % 2 == 0) {
            bytes = cases().at(random.bounded(static_cast<int>(cases().size()))).bytes;
            for (int flips = random.bounded(1, 4); flips > 0 && !bytes.isEmpty(); --flips)
                bytes[random.bounded(static_cast<int>(bytes.size()))] = static_cast<char>(random.bounded(256));
        } else {
            bytes.resize(random.bounded(1, 600));
            for (char& b : bytes)
                b = static_cast<char>(random.bounded(256));
        }
        HttpResponseParser parser(limit, 512);
        for (qsizetype at = 0; at < bytes.size();) {
            // Piece sizes range from 1 to 63; mid clips the last piece at the end of the bytes.
            const qsizetype size = random.bounded(1, 64);
            parser.feed(bytes.mid(at, size));
            at += size;
        }
        const State end = parser.finish();
        // finish reports the close, so no input may stay waiting for more.
        ASSERT_NE(end, State::NeedMore) << bytes.toHex().toStdString();
        ASSERT_LE(parser.body().size(), limit);
        // After the close has been reported, no ending, Done included, may keep the connection.
        ASSERT_FALSE(parser.keepAlive());
        // Every ending other than Done must come with an error text.
        ASSERT_TRUE(end == State::Done || parser.errorText() != nullptr);
    }
}

}  // namespace
