/*
 * Serves DNS over UDP on the loopback address for tests. The constructor binds the socket, reads
 * back the port the system chose, and only then starts a thread that runs run(), which polls,
 * reads each datagram and sends back whatever answer() builds. answer() parses one question,
 * records its name and replies from the host table. The table and the list of questions are shared
 * with the caller's thread under m_mutex, while the running and silent flags are atomics read
 * without it. stop() joins the thread before the socket closes, and the destructor calls it.
 */
#include "StubDns.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kHeaderSize = 12;
constexpr quint16 kTypeA = 1;
constexpr quint16 kClassIn = 1;
constexpr quint16 kNameError = 3;

quint16 read16(const QByteArray& bytes, int at)
{
    // Big-endian; the caller makes sure that the bytes at `at` and `at + 1` both exist.
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) | static_cast<quint8>(bytes[at + 1]));
}

void append16(QByteArray& bytes, quint16 value)
{
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xff));
}

void append32(QByteArray& bytes, quint32 value)
{
    append16(bytes, static_cast<quint16>(value >> 16));
    append16(bytes, static_cast<quint16>(value & 0xffff));
}

}  // namespace

StubDns::StubDns(quint16 port)
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_socket < 0)
        throw std::runtime_error("StubDns: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // With port 0 the system picks a port, and getsockname fills `address` with it, so port()
    // reports the real number.
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_socket);
        throw std::runtime_error("StubDns: cannot bind");
    }
    m_port = ntohs(address.sin_port);
    m_running.store(true);
    m_thread = std::thread([this] { run(); });
}

StubDns::~StubDns()
{
    stop();
}

void StubDns::setAddresses(const QString& host, const QStringList& ipv4)
{
    std::lock_guard lock(m_mutex);
    // A second call for the same host replaces its list.
    m_table.insert(host.toLower(), ipv4);
}

QString StubDns::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QStringList StubDns::questions() const
{
    std::lock_guard lock(m_mutex);
    return m_questions;
}

void StubDns::stop()
{
    // Clearing the flag first ends the loop within one 20 ms poll, and joining before closing
    // keeps the thread from using a closed descriptor. A second call finds no thread to join and
    // no socket to close.
    m_running.store(false);
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

void StubDns::run()
{
    while (m_running.load()) {
        pollfd fd{m_socket, POLLIN, 0};
        if (::poll(&fd, 1, 20) <= 0)
            continue;
        char buffer[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t got = ::recvfrom(m_socket, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0)
            continue;
        const QByteArray reply = answer(QByteArray(buffer, static_cast<int>(got)));
        // An empty reply means the query was malformed or the server is silent, and nothing is
        // sent.
        if (!reply.isEmpty())
            ::sendto(m_socket, reply.constData(), static_cast<size_t>(reply.size()), 0,
                     reinterpret_cast<const sockaddr*>(&from), fromLength);
    }
}

QByteArray StubDns::answer(const QByteArray& query)
{
    // Header: id, flags, then the four section counts; one question is expected.
    if (query.size() < kHeaderSize || read16(query, 4) != 1 || (static_cast<quint8>(query[2]) & 0x80))
        return {};

    // The question: length-prefixed labels ending in a zero byte, then type and class.
    QStringList labels;
    // The labels start right after the 12-byte header.
    int at = kHeaderSize;
    while (true) {
        if (at >= query.size())
            return {};
        const int length = static_cast<quint8>(query[at]);
        ++at;
        if (length == 0)
            break;
        // A compression pointer has its top bits set, so its first byte reads as more than 63 and
        // the query is dropped.
        if (length > 63 || at + length > query.size())
            return {};
        labels.append(QString::fromLatin1(query.mid(at, length)));
        at += length;
    }
    if (at + 4 > query.size())
        return {};
    const quint16 type = read16(query, at);
    const quint16 klass = read16(query, at + 2);
    // The raw question, from the first label to the class, is echoed back unchanged.
    const QByteArray question = query.mid(kHeaderSize, at + 4 - kHeaderSize);
    const QString name = labels.join(QLatin1Char('.')).toLower();

    QStringList addresses;
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        // The name is logged before the silence check, so a silent server still records what it
        // was asked.
        m_questions.append(name);
        // Only `known` chooses NXDOMAIN, so a known name asked for another type gets no error and
        // no answers.
        known = m_table.contains(name);
        addresses = m_table.value(name);
    }
    if (m_silent.load())
        return {};
    if (type != kTypeA || klass != kClassIn)
        addresses.clear();  // the name may exist, but this server only knows A records

    QByteArray answers;
    quint16 answerCount = 0;
    for (const QString& text : addresses) {
        in_addr ip{};
        if (::inet_pton(AF_INET, text.toLatin1().constData(), &ip) != 1)
            continue;
        append16(answers, 0xC00C);  // the name: a pointer to the question's
        append16(answers, kTypeA);
        append16(answers, kClassIn);
        // A TTL of 60 seconds, then a data length of 4 bytes.
        append32(answers, 60);
        append16(answers, 4);
        // s_addr is already in network order, so its bytes are copied as they lie.
        answers.append(reinterpret_cast<const char*>(&ip.s_addr), 4);
        ++answerCount;
    }

    QByteArray reply;
    reply.append(query.left(2));                               // the same id
    // The recursion-desired bit is copied back from the query.
    const quint8 recursionDesired = static_cast<quint8>(query[2]) & 0x01;
    reply.append(static_cast<char>(0x84 | recursionDesired));  // answer, authoritative
    reply.append(static_cast<char>(0x80 | (known ? 0 : kNameError)));  // recursion available
    append16(reply, 1);
    append16(reply, answerCount);
    // There are no authority or additional records.
    append16(reply, 0);
    append16(reply, 0);
    reply.append(question);
    reply.append(answers);
    return reply;
}
