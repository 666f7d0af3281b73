// The bytes a connection brings back, through the HTTP answer parser: all at once, and again
// in pieces as a socket hands them over, which must read the same. The first byte chooses how
// (an answer to HEAD, a small body limit, whether the connection then closes), the second the
// sizes of the pieces; the rest is what the server sent.
#include "FuzzBodies.h"

#include "platform/net/HttpResponseParser.h"

namespace FuzzBodies {

namespace {

struct Reading {
    HttpResponseParser::State state;
    int status;
    QByteArray body;
    qsizetype headers;
    bool keepAlive;
};

Reading read(const QByteArray& bytes, qsizetype piece, quint8 how)
{
    const qint64 bodyLimit = (how & 2) ? 64 : 1 << 20;
    HttpResponseParser parser(bodyLimit, 4096);
    parser.setHeadRequest(how & 1);
    HttpResponseParser::State state = parser.state();
    // Every byte is handed over, also after the end of the answer: what follows it decides
    // whether the connection can be used again.
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min(piece, bytes.size() - at);
        state = parser.feed(QByteArrayView(bytes).sliced(at, size));
        at += size;
        // Pieces of changing sizes, as reads of a socket come.
        piece = piece % 7 + 1 + (at % 3);
    }
    if ((how & 4) && state == HttpResponseParser::State::NeedMore)
        state = parser.finish();

    check(state == parser.state(), "the parser tells the state it returned");
    check(parser.body().size() <= bodyLimit, "a body is kept only within its limit");
    check(parser.headers().size() <= HttpResponseParser::kMaxHeaderFields, "header fields are bounded");
    qint64 headerBytes = 0;
    for (const auto& [name, value] : parser.headers())
        headerBytes += name.size() + value.size();
    check(headerBytes <= 4096, "headers are kept only within their limit");
    check(!parser.headersComplete() || (parser.status() >= 100 && parser.status() <= 999),
          "a status is three digits");
    check(!parser.keepAlive() || state == HttpResponseParser::State::Done, "only a whole answer keeps the connection");
    if (state == HttpResponseParser::State::Error || state == HttpResponseParser::State::TooLarge)
        check(parser.errorText() != nullptr, "a failed answer says why");
    parser.header("content-type");
    return {state, parser.status(), parser.body(), parser.headers().size(), parser.keepAlive()};
}

}  // namespace

void httpResponse(const QByteArray& input)
{
    if (input.size() < 2)
        return;
    const quint8 how = quint8(input.at(0));
    const qsizetype piece = quint8(input.at(1)) % 64 + 1;
    const QByteArray bytes = input.mid(2);
    const Reading whole = read(bytes, bytes.size() + 1, how);
    const Reading pieces = read(bytes, piece, how);
    check(whole.state == pieces.state && whole.status == pieces.status && whole.headers == pieces.headers
              && whole.keepAlive == pieces.keepAlive,
          "an answer reads the same in pieces as at once");
    // A body past its limit is dropped, and how much of it came in before the limit depends on
    // the pieces; any other body is the same however it came.
    check(whole.state == HttpResponseParser::State::TooLarge || whole.body == pieces.body,
          "a body reads the same in pieces as at once");
}

}  // namespace FuzzBodies
