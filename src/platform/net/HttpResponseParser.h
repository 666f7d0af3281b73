#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// Reads one HTTP/1.1 answer from the bytes of a connection as they come in, in pieces of any
// size; it owns no socket. It takes bodies framed by Content-Length, chunked bodies (chunk
// extensions and trailers are read and dropped) and bodies that end with the connection, and
// answers without a body (1xx interim answers are skipped; 204, 304 and answers to HEAD have
// none whatever their headers say).
// Any bytes are safe: a malformed answer ends in Error, never in an assertion, and what it
// keeps is bounded: the status line, header and trailer lines by `headerLimit` bytes in all,
// a line of a chunked body by a few kilobytes, the body by `bodyLimit` (TooLarge past it, at
// once when a declared length says so, before any body byte is read).
class HttpResponseParser {
public:
    enum class State {
        NeedMore,  // the answer is not complete yet
        Done,      // the whole answer is in
        Error,     // the bytes are not an HTTP/1.x answer, or the connection closed too early
        TooLarge,  // the headers or the body pass their limit
    };

    static constexpr qint64 kDefaultHeaderLimit = 64 * 1024;
    static constexpr int kMaxHeaderFields = 256;

    explicit HttpResponseParser(qint64 bodyLimit, qint64 headerLimit = kDefaultHeaderLimit);

    // The answer is to a HEAD request.
    void setHeadRequest(bool head) { m_head = head; }

    // Reads the next bytes of the connection and tells where the answer stands. Bytes after the
    // end of the answer are not kept; they only mean that the connection cannot be used again.
    State feed(QByteArrayView bytes);
    // The connection has closed: a body that runs until the close is complete now; an answer
    // that was still waiting for bytes is an error. (Whether a close is the server's own or a
    // cut is the connection's to tell: it calls this only for the former.)
    State finish();

    State state() const;
    // The final (not interim) status; 0 until its line has been read.
    int status() const { return m_headersDone ? m_status : 0; }
    // Whether the final answer's status line and headers are in.
    bool headersComplete() const { return m_headersDone; }
    // The values of the header fields called `name` (any case) joined by ", "; empty when none.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }
    // Whether the connection may carry another request: the answer is complete, its end was
    // known from its framing, it did not ask to close the connection and nothing followed it.
    bool keepAlive() const;
    // Why the answer ended in Error or TooLarge, in a few words that quote nothing of it.
    const char* errorText() const { return m_error; }

private:
    enum class Phase { StatusLine, HeaderLine, Body, BodyUntilClose, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Done, Error, TooLarge };

    State fail(const char* why);
    State tooLarge(const char* why);
    // Reads what completes the current line; false when it is still open.
    bool takeLine(QByteArrayView& bytes, QByteArray& line);
    void takeBody(QByteArrayView& bytes);
    void readStatusLine(QByteArrayView line);
    void readHeaderLine(QByteArrayView line);
    void endOfHeaders();
    void readChunkSize(QByteArrayView line);
    void readTrailerLine(QByteArrayView line);

    const qint64 m_bodyLimit;
    const qint64 m_headerLimit;
    bool m_head = false;

    Phase m_phase = Phase::StatusLine;
    QByteArray m_line;       // the line read so far
    qint64 m_headerBytes = 0;
    qint64 m_remaining = 0;  // of a declared body or of the current chunk
    int m_status = 0;
    bool m_http10 = false;
    bool m_headersDone = false;
    bool m_close = false;    // the connection cannot carry another request
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    const char* m_error = nullptr;
};
