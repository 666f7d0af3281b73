/*
 * Resolves host names to IPv4 address texts with c-ares, one blocking lookup at a time.
 * resolveIPv4 returns IPv4 literals directly, then tries the system resolver, then the configured
 * server, each on a fresh channel. drive polls the channel's sockets until the query callback sets
 * done or the deadline passes, and the callbacks write into an Answer on the caller's stack.
 */
#include "platform/net/DnsResolver.h"

#include "platform/core/Settings.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QUrl>

#include <ares.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace {

Q_LOGGING_CATEGORY(lcDns, "quillora.dns")

constexpr int kClassIn = 1;
constexpr int kTypeA = 1;
constexpr int kMaxAnswers = 64;

bool libraryReady()
{
    // The function-local static runs ares_library_init once per process, and every later call
    // reuses its status.
    static const int status = ares_library_init(ARES_LIB_INIT_ALL);
    return status == ARES_SUCCESS;
}

QString addressText(const in_addr& address)
{
    // INET_ADDRSTRLEN fits the longest dotted IPv4 text with its terminator. An empty string is
    // returned on failure.
    std::array<char, INET_ADDRSTRLEN> text{};
    if (!inet_ntop(AF_INET, &address, text.data(), text.size()))
        return {};
    return QString::fromLatin1(text.data());
}

void appendOnce(QStringList& list, const QString& address)
{
    // This drops empty texts and repeats while keeping the order of the first occurrences.
    if (!address.isEmpty() && !list.contains(address))
        list.append(address);
}

// A c-ares channel, destroyed with its scope. Its outstanding queries end (their callbacks run
// with ARES_EDESTRUCTION) before the results they write to go out of scope, as long as the
// channel is declared after them.
class Channel {
public:
    // The status is kept so the destructor calls ares_destroy only on a channel that was
    // initialised.
    Channel(ares_options& options, int mask) { m_status = ares_init_options(&m_channel, &options, mask); }
    ~Channel()
    {
        if (m_status == ARES_SUCCESS)
            ares_destroy(m_channel);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool isReady() const { return m_status == ARES_SUCCESS; }
    int status() const { return m_status; }
    ares_channel get() const { return m_channel; }

private:
    ares_channel m_channel = nullptr;
    int m_status = ARES_ENOTINITIALIZED;
};

// Runs the channel's sockets and timers until `done` or the deadline; at the deadline what is
// left is cancelled.
void drive(ares_channel channel, const bool& done, const QDeadlineTimer& deadline)
{
    while (!done) {
        // The deadline is checked on every pass, so a loop woken only by EINTR still stops on
        // time.
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            ares_cancel(channel);
            return;
        }
        std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets{};
        // Each of the returned bits marks which socket slots c-ares wants read or written. Only
        // slots with a wanted event go into fds, packed from the front.
        const int bits = ares_getsock(channel, sockets.data(), ARES_GETSOCK_MAXNUM);
        std::array<pollfd, ARES_GETSOCK_MAXNUM> fds{};
        nfds_t count = 0;
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(bits, i))
                events |= POLLIN;
            if (ARES_GETSOCK_WRITABLE(bits, i))
                events |= POLLOUT;
            if (events)
                fds[count++] = pollfd{sockets[i], events, 0};
        }
        timeval limit{static_cast<time_t>(remaining / 1000), static_cast<suseconds_t>((remaining % 1000) * 1000)};
        timeval next{};
        // ares_timeout returns the sooner of limit and c-ares's own next time-out.
        const timeval* wait = ares_timeout(channel, &limit, &next);
        // Microseconds round up, so a wait of 1 s 200 µs becomes 1000 + (200 + 999) / 1000 = 1001
        // ms rather than a busy 1000.
        const int waitMs = static_cast<int>(wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000);

        const int ready = poll(fds.data(), count, waitMs);
        if (ready < 0) {
            // An interrupted poll is retried. Any other poll error gives up on the query.
            if (errno == EINTR)
                continue;
            ares_cancel(channel);
            return;
        }
        if (ready == 0) {
            // Nothing arrived: let c-ares notice its time-outs.
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            const short got = fds[i].revents;
            if (!got)
                continue;
            // Errors and hang-ups count as readable so c-ares reads the socket and learns of the
            // failure.
            const bool readable = got & (POLLIN | POLLERR | POLLHUP);
            ares_process_fd(channel, readable ? fds[i].fd : ARES_SOCKET_BAD,
                            (got & POLLOUT) ? fds[i].fd : ARES_SOCKET_BAD);
        }
    }
}

struct Answer {
    bool done = false;
    int status = ARES_SUCCESS;
    QStringList addresses;
};

void onAddressInfo(void* arg, int status, int, ares_addrinfo* result)
{
    auto* answer = static_cast<Answer*>(arg);
    // done is set on every outcome, including cancellation and destruction, so drive always stops
    // once the callback runs.
    answer->done = true;
    answer->status = status;
    if (status == ARES_SUCCESS && result) {
        for (const ares_addrinfo_node* node = result->nodes; node; node = node->ai_next) {
            if (node->ai_family == AF_INET && node->ai_addr)
                appendOnce(answer->addresses,
                           addressText(reinterpret_cast<const sockaddr_in*>(node->ai_addr)->sin_addr));
        }
    }
    // The result list is freed whether or not it was read.
    if (result)
        ares_freeaddrinfo(result);
}

void onQuery(void* arg, int status, int, unsigned char* reply, int length)
{
    auto* answer = static_cast<Answer*>(arg);
    answer->done = true;
    answer->status = status;
    // On failure the c-ares status is kept so the caller's debug log can name it.
    if (status != ARES_SUCCESS || !reply)
        return;
    std::array<ares_addrttl, kMaxAnswers> records{};
    // count goes in as the capacity of records and comes back as the number of A records parsed.
    // Records past 64 are dropped.
    int count = kMaxAnswers;
    answer->status = ares_parse_a_reply(reply, length, nullptr, records.data(), &count);
    if (answer->status != ARES_SUCCESS)
        return;
    for (int i = 0; i < count; ++i)
        appendOnce(answer->addresses, addressText(records[i].ipaddr));
}

}  // namespace

DnsResolver::DnsResolver(Options options)
    : m_options(std::move(options))
{
}

DnsResolver::Options DnsResolver::optionsFromSettings(const Settings& settings)
{
    Options options;
    // An empty or whitespace-only setting leaves dnsServer empty, which skips the server lookup.
    options.dnsServer = settings.string(QStringLiteral("api/dns_server")).trimmed();
    return options;
}

QString DnsResolver::serverAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Example: <address>:5353 keeps port 5353, a bare <address> gets port 53, and a port of 0,
    // 70000 or non-digits gives an empty string.
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString address = colon < 0 ? trimmed : trimmed.left(colon);
    int port = 53;
    if (colon >= 0) {
        bool ok = false;
        port = trimmed.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return {};
    }
    in_addr parsed{};
    // Only IPv4 dotted form is accepted, so host names and IPv6 give an empty string. The result
    // is re-rendered from the parsed bytes.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1)
        return {};
    return QStringLiteral("%1:%2").arg(addressText(parsed)).arg(port);
}

QStringList DnsResolver::resolveIPv4(const QString& host) const
{
    const QString name = host.trimmed();
    if (name.isEmpty())
        return {};
    in_addr literal{};
    // An IPv4 literal is returned as is, without touching c-ares.
    if (inet_pton(AF_INET, name.toLatin1().constData(), &literal) == 1)
        return {addressText(literal)};
    // toAce turns an internationalised name into its ASCII form and returns empty for a name it
    // cannot convert.
    const QByteArray ace = QUrl::toAce(name);
    if (ace.isEmpty() || !libraryReady())
        return {};

    if (m_options.useSystemResolver) {
        const QStringList found = fromSystem(ace);
        // The configured server is asked only when the system resolver found nothing.
        if (!found.isEmpty())
            return found;
    }
    if (m_options.dnsServer.isEmpty())
        return {};
    const QString server = serverAddress(m_options.dnsServer);
    if (server.isEmpty()) {
        // A malformed setting is logged on every lookup but never throws.
        qCWarning(lcDns) << "the configured DNS server is not an IPv4 address with an optional port";
        return {};
    }
    return fromServer(ace, server);
}

int DnsResolver::longestWaitMs() const
{
    // Each enabled resolver may wait up to timeoutMs. Example: with timeoutMs 2000 and both in
    // use, the longest wait is 4000.
    return (m_options.useSystemResolver ? m_options.timeoutMs : 0)
           + (m_options.dnsServer.isEmpty() ? 0 : m_options.timeoutMs);
}

QStringList DnsResolver::fromSystem(const QByteArray& host) const
{
    // answer is declared before channel, as Channel requires.
    Answer answer;
    ares_options options{};
    options.timeout = m_options.timeoutMs;
    // With tries at 1 and the same timeout as the deadline, the query ends within about timeoutMs.
    options.tries = 1;
    Channel channel(options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
    if (!channel.isReady()) {
        qCWarning(lcDns) << "the system resolver is not available:" << ares_strerror(channel.status());
        return {};
    }
    ares_addrinfo_hints hints{};
    hints.ai_family = AF_INET;
    // The deadline starts before the query is sent, so sending is part of the wait.
    const QDeadlineTimer deadline(m_options.timeoutMs);
    ares_getaddrinfo(channel.get(), host.constData(), nullptr, &hints, onAddressInfo, &answer);
    drive(channel.get(), answer.done, deadline);
    if (answer.addresses.isEmpty())
        qCDebug(lcDns) << "the system resolver has no address for" << host << ares_strerror(answer.status);
    return answer.addresses;
}

QStringList DnsResolver::fromServer(const QByteArray& host, const QString& server) const
{
    Answer answer;
    ares_options options{};
    // NOSEARCH keeps search domains from being appended, so only the exact name is asked.
    options.flags = ARES_FLAG_NOSEARCH;
    options.timeout = m_options.timeoutMs;
    options.tries = 1;
    char lookups[] = "b";  // the server only, not the hosts file
    options.lookups = lookups;
    Channel channel(options, ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_LOOKUPS);
    if (!channel.isReady()) {
        qCWarning(lcDns) << "no DNS channel:" << ares_strerror(channel.status());
        return {};
    }
    // This replaces the channel's servers with the single configured server and port.
    const int set = ares_set_servers_ports_csv(channel.get(), server.toLatin1().constData());
    if (set != ARES_SUCCESS) {
        qCWarning(lcDns) << "the configured DNS server was not taken:" << ares_strerror(set);
        return {};
    }
    const QDeadlineTimer deadline(m_options.timeoutMs);
    // A plain A query in class IN goes straight to the server, and onQuery parses the raw reply.
    ares_query(channel.get(), host.constData(), kClassIn, kTypeA, onQuery, &answer);
    drive(channel.get(), answer.done, deadline);
    if (answer.addresses.isEmpty())
        qCDebug(lcDns) << "the configured DNS server has no address for" << host << ares_strerror(answer.status);
    return answer.addresses;
}
