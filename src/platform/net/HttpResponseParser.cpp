/*
 * Parses one HTTP/1.x response incrementally. feed takes bytes as they arrive and steps a phase
 * machine from the status line through the headers into a counted, chunked or until-close body,
 * then the trailers; finish marks the end of the socket. Line phases gather bytes in m_line up to
 * a line feed, with status, header and trailer bytes counted against m_headerLimit and chunk lines
 * capped on their own. Body phases copy into m_body against m_bodyLimit. Error and TooLarge are
 * final phases that also set m_close, and keepAlive allows reuse only after a complete answer that
 * gave no reason to close.
 */
#include "platform/net/HttpResponseParser.h"

#include <cstring>

namespace {

// A line of a chunked body (a chunk's size with its extensions, the end of a chunk's data).
constexpr qsizetype kChunkLineLimit = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for a non-hex character, which tells readChunkSize where the digits stop.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isTokenChar(char c)
{
    // strchr would match the string's terminating NUL, hence the explicit check for it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)
        || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Field values hold no NUL and no carriage return of their own.
bool isFieldValue(QByteArrayView value)
{
    // A line feed cannot appear because lines are cut at it; only a carriage return within a value
    // needs refusing.
    return value.indexOf('\0') < 0 && value.indexOf('\r') < 0;
}

// The comma-separated items of a header value, trimmed and in lower case.
QList<QByteArray> items(const QByteArray& value)
{
    QList<QByteArray> list;
    // Example: "Close , keep-alive" gives close and keep-alive; an empty value gives one empty
    // item, which contentLength refuses.
    for (const QByteArray& item : value.split(','))
        list.append(trimmed(item).toByteArray().toLower());
    return list;
}

// A Content-Length value: decimal digits, the same number repeated if the field came more than
// once; -1 when it is anything else.
qint64 contentLength(const QByteArray& value)
{
    qint64 length = -1;
    for (const QByteArray& item : items(value)) {
        // A number of up to 18 digits fits in qint64, so anything longer is refused before it
        // could overflow.
        if (item.isEmpty() || item.size() > 18)
            return -1;
        qint64 number = 0;
        for (const char c : item) {
            if (!isDigit(c))
                return -1;
            number = number * 10 + (c - '0');
        }
        // Example: "5, 5" gives 5, but "5, 6" gives -1.
        if (length >= 0 && number != length)
            return -1;
        length = number;
    }
    return length;
}

}  // namespace

HttpResponseParser::HttpResponseParser(qint64 bodyLimit, qint64 headerLimit)
    : m_bodyLimit(bodyLimit), m_headerLimit(headerLimit)
{
}

HttpResponseParser::State HttpResponseParser::state() const
{
    // Every internal phase short of an ending reports NeedMore.
    switch (m_phase) {
    case Phase::Done:
        return State::Done;
    case Phase::Error:
        return State::Error;
    case Phase::TooLarge:
        return State::TooLarge;
    default:
        return State::NeedMore;
    }
}

HttpResponseParser::State HttpResponseParser::fail(const char* why)
{
    m_phase = Phase::Error;
    m_error = why;
    // After a failed parse, where the next answer would begin is unknown, so the connection cannot
    // be reused.
    m_close = true;
    return State::Error;
}

HttpResponseParser::State HttpResponseParser::tooLarge(const char* why)
{
    m_phase = Phase::TooLarge;
    m_error = why;
    m_close = true;
    return State::TooLarge;
}

HttpResponseParser::State HttpResponseParser::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        switch (m_phase) {
        case Phase::Done:
            // Bytes nobody asked for: what the connection carries next is not known.
            m_close = true;
            return State::Done;
        case Phase::Error:
        case Phase::TooLarge:
            return state();
        case Phase::Body:
        case Phase::BodyUntilClose:
        case Phase::ChunkData:
            // takeBody uses at most what the phase still needs and leaves the rest in bytes for
            // the next phase, such as the CRLF after a chunk.
            takeBody(bytes);
            break;
        default: {
            // No complete line yet. Either takeLine used all the bytes, ending the loop, or a
            // limit failed and the next pass returns the final state.
            if (!takeLine(bytes, m_line))
                break;
            QByteArrayView line(m_line);
            // Both CRLF and a bare LF are accepted as line ends.
            line = line.first(line.size() - 1);  // the line feed
            if (line.endsWith('\r'))
                line = line.first(line.size() - 1);
            switch (m_phase) {
            case Phase::StatusLine:
                readStatusLine(line);
                break;
            case Phase::HeaderLine:
                readHeaderLine(line);
                break;
            case Phase::ChunkSize:
                readChunkSize(line);
                break;
            case Phase::ChunkDataEnd:
                if (line.isEmpty())
                    m_phase = Phase::ChunkSize;
                else
                    fail("malformed chunk");
                break;
            default:
                readTrailerLine(line);
                break;
            }
            m_line.clear();
        }
        }
    }
    return state();
}

HttpResponseParser::State HttpResponseParser::finish()
{
    // Once the socket has closed, the connection can never be reused, whatever the answer said.
    m_close = true;
    switch (m_phase) {
    // Without a declared length, only the close marks the end of the body, so this is a normal
    // ending.
    case Phase::BodyUntilClose:
        m_phase = Phase::Done;
        return State::Done;
    case Phase::Done:
    case Phase::Error:
    case Phase::TooLarge:
        return state();
    default:
        return fail("connection closed before the end of the answer");
    }
}

bool HttpResponseParser::takeLine(QByteArrayView& bytes, QByteArray& line)
{
    const qsizetype newline = bytes.indexOf('\n');
    const qsizetype take = newline < 0 ? bytes.size() : newline + 1;
    // Chunk lines get their own per-line cap, so a long chunked body does not use up the header
    // budget; trailer lines still count against the header limit.
    const bool chunkLine = m_phase == Phase::ChunkSize || m_phase == Phase::ChunkDataEnd;
    if (chunkLine) {
        // The cap covers the whole line, including bytes held over from earlier feeds.
        if (line.size() + take > kChunkLineLimit) {
            fail("malformed chunk");
            return false;
        }
    } else {
        // m_headerBytes is never reset, so the headers of interim answers count toward the limit
        // too.
        m_headerBytes += take;
        if (m_headerBytes > m_headerLimit) {
            tooLarge("headers too large");
            return false;
        }
    }
    line.append(bytes.first(take));
    bytes = bytes.sliced(take);
    return newline >= 0;
}

void HttpResponseParser::takeBody(QByteArrayView& bytes)
{
    qsizetype take = bytes.size();
    // A counted phase takes at most m_remaining. Example: 10 bytes with 4 remaining takes 4 and
    // leaves 6 for the line after the chunk, or for Done.
    if (m_phase != Phase::BodyUntilClose && m_remaining < take)
        take = static_cast<qsizetype>(m_remaining);
    // An until-close body is bounded only here, since its size is never declared.
    if (m_body.size() + take > m_bodyLimit) {
        tooLarge("body too large");
        return;
    }
    m_body.append(bytes.first(take));
    bytes = bytes.sliced(take);
    if (m_phase == Phase::BodyUntilClose)
        return;
    m_remaining -= take;
    if (m_remaining == 0)
        m_phase = m_phase == Phase::Body ? Phase::Done : Phase::ChunkDataEnd;
}

void HttpResponseParser::readStatusLine(QByteArrayView line)
{
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space and a reason
    // (perhaps empty) or nothing.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' '
        || !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11])
        || (line.size() > 12 && line[12] != ' ')) {
        fail("malformed status line");
        return;
    }
    // Any minor version other than 0 is read as HTTP/1.1.
    m_http10 = line[7] == '0';
    m_status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    // Example: "HTTP/1.1 099 X" passes the syntax check but is refused here.
    if (m_status < 100 || m_status > 599) {
        fail("unknown status");
        return;
    }
    m_phase = Phase::HeaderLine;
}

void HttpResponseParser::readHeaderLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        endOfHeaders();
        return;
    }
    if (isBlank(line[0])) {
        // A folded line continues the field before it.
        const QByteArrayView more = trimmed(line);
        if (m_headers.isEmpty() || !isFieldValue(more)) {
            fail("malformed header line");
            return;
        }
        // A folded continuation joins the previous value with a single space and adds no field.
        m_headers.last().second += ' ' + more.toByteArray();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // colon <= 0 rejects both a line with no colon and one with an empty name.
    if (colon <= 0) {
        fail("malformed header line");
        return;
    }
    const QByteArrayView name = line.first(colon);
    const QByteArrayView value = trimmed(line.sliced(colon + 1));
    for (const char c : name) {
        if (!isTokenChar(c)) {
            fail("malformed header line");
            return;
        }
    }
    if (!isFieldValue(value)) {
        fail("malformed header line");
        return;
    }
    if (m_headers.size() >= kMaxHeaderFields) {
        tooLarge("too many header fields");
        return;
    }
    m_headers.append({name.toByteArray(), value.toByteArray()});
}

void HttpResponseParser::endOfHeaders()
{
    if (m_status < 200) {
        // A 101 would hand the connection over to another protocol, which this parser does not
        // read.
        if (m_status == 101) {
            fail("unexpected protocol switch");
            return;
        }
        // An interim answer (100 Continue, 103 Early Hints): the final one follows.
        m_headers.clear();
        m_status = 0;
        m_phase = Phase::StatusLine;
        return;
    }
    m_headersDone = true;
    const QList<QByteArray> connection = items(header("Connection"));
    // Example: an HTTP/1.0 answer without a Connection field closes; an HTTP/1.1 answer stays open
    // unless close is listed.
    m_close = connection.contains("close") || (m_http10 && !connection.contains("keep-alive"));

    // When m_head is set, the answer ends with its headers, whatever they declare.
    if (m_head || m_status == 204 || m_status == 304) {
        // A 204 or 304 has no body. One that declares a body anyway may still send it: those
        // bytes would be read as the answer to the next request, so the connection ends here.
        if ((m_status == 204 || m_status == 304)
            && (hasHeader("Transfer-Encoding")
                || (hasHeader("Content-Length") && contentLength(header("Content-Length")) != 0)))
            m_close = true;
        m_phase = Phase::Done;
        return;
    }
    if (hasHeader("Transfer-Encoding")) {
        // Bodies are asked for as they are: chunks are the one coding read here.
        if (items(header("Transfer-Encoding")) != QList<QByteArray>{"chunked"}) {
            fail("unsupported transfer coding");
            return;
        }
        // A length beside the chunks cannot be trusted, nor can the connection after them.
        if (hasHeader("Content-Length") || m_http10)
            m_close = true;
        m_phase = Phase::ChunkSize;
        return;
    }
    if (hasHeader("Content-Length")) {
        const qint64 length = contentLength(header("Content-Length"));
        if (length < 0) {
            fail("malformed content length");
            return;
        }
        // A declared size over the limit is refused before any body byte is read.
        if (length > m_bodyLimit) {
            tooLarge("declared body too large");
            return;
        }
        m_remaining = length;
        m_phase = length == 0 ? Phase::Done : Phase::Body;
        return;
    }
    // With neither field, the body runs until the server closes, so the connection cannot be
    // reused.
    m_close = true;
    m_phase = Phase::BodyUntilClose;
}

void HttpResponseParser::readChunkSize(QByteArrayView line)
{
    // Hexadecimal digits (15 at most: no chunk comes near that), then perhaps blanks and
    // ";name=value" extensions, which mean nothing here.
    qint64 size = 0;
    qsizetype digits = 0;
    // At most 15 hex digits keep the size below 2^60, so it cannot overflow.
    while (digits < line.size() && hexValue(line[digits]) >= 0) {
        if (digits == 15) {
            fail("malformed chunk size");
            return;
        }
        size = size * 16 + hexValue(line[digits]);
        ++digits;
    }
    const QByteArrayView rest = trimmed(line.sliced(digits));
    // Example: "1a;x=y" gives 26, while "1a z" and ";x" are malformed.
    if (digits == 0 || (!rest.isEmpty() && rest[0] != ';')) {
        fail("malformed chunk size");
        return;
    }
    // A size of 0 is the last chunk; trailer lines and then an empty line follow.
    if (size == 0) {
        m_phase = Phase::Trailer;
        return;
    }
    // Checked at the size line, so an oversized chunk fails before any of its data is taken.
    if (m_body.size() + size > m_bodyLimit) {
        tooLarge("body too large");
        return;
    }
    m_remaining = size;
    m_phase = Phase::ChunkData;
}

void HttpResponseParser::readTrailerLine(QByteArrayView line)
{
    // Trailer fields are read for their form and dropped.
    if (line.isEmpty())
        m_phase = Phase::Done;
    else if (!isBlank(line[0]) && line.indexOf(':') <= 0)
        fail("malformed trailer");
}

QByteArray HttpResponseParser::header(QByteArrayView name) const
{
    // Repeated fields are joined with ", ", which items() splits again; a missing field gives an
    // empty value.
    QByteArray joined;
    bool found = false;
    for (const auto& [field, value] : m_headers) {
        if (QByteArrayView(field).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

bool HttpResponseParser::hasHeader(QByteArrayView name) const
{
    for (const auto& field : m_headers) {
        if (QByteArrayView(field.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HttpResponseParser::keepAlive() const
{
    // Only a finished answer with no reason to close lets the connection carry another request.
    return m_phase == Phase::Done && !m_close;
}
