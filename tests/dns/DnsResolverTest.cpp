/*
 * Tests a resolver that turns a host name into IPv4 address strings. It asks the system resolver
 * first, then a configured server when the system gives nothing or is turned off. The server here
 * is a FakeDns that records each question it receives. The helper builds a resolver aimed at it,
 * with a chosen system use and time-out. The tests cover which source answers, answer order, empty
 * results, a bounded wait on a silent server, literal addresses that need no lookup, and which
 * forms of the server setting are accepted.
 */
#include "platform/net/DnsResolver.h"
#include "support/FakeDns.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

DnsResolver resolverFor(const FakeDns& dns, bool useSystemResolver = true, int timeoutMs = 2000)
{
    DnsResolver::Options options;
    options.dnsServer = dns.address();
    options.useSystemResolver = useSystemResolver;
    options.timeoutMs = timeoutMs;
    return DnsResolver(options);
}

}  // namespace

TEST(DnsResolverTest, TheSystemAnswerComesFirst)
{
    FakeDns dns;
    dns.setAddresses("localhost", {"10.9.9.9"});
    // The system answers localhost, so the server's different address is never asked for.
    EXPECT_EQ(resolverFor(dns).resolveIPv4("localhost"), QStringList{"127.0.0.1"});
    EXPECT_TRUE(dns.questions().isEmpty());
}

TEST(DnsResolverTest, FallsBackToTheConfiguredServerInAnswerOrder)
{
    FakeDns dns;
    dns.setAddresses("api.quillora.test", {"10.0.0.3", "10.0.0.1", "10.0.0.2"});
    // The answers keep the server's order rather than being sorted.
    EXPECT_EQ(resolverFor(dns).resolveIPv4("api.quillora.test"), (QStringList{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(dns.questions(), QStringList{"api.quillora.test"});

    // Without the system resolver, the server is asked even for a name the system knows.
    dns.setAddresses("localhost", {"10.9.9.9"});
    EXPECT_EQ(resolverFor(dns, false).resolveIPv4("localhost"), QStringList{"10.9.9.9"});
}

TEST(DnsResolverTest, NothingAnywhereGivesNothing)
{
    FakeDns dns;
    dns.setAddresses("api.quillora.test", {"10.0.0.1"});
    EXPECT_TRUE(resolverFor(dns).resolveIPv4("missing.quillora.test").isEmpty());
    EXPECT_EQ(dns.questions(), QStringList{"missing.quillora.test"});

    // Default options name no server, so a name the system cannot resolve yields an empty list, as
    // does an empty name.
    DnsResolver noServer(DnsResolver::Options{});
    EXPECT_TRUE(noServer.resolveIPv4("api.quillora.test").isEmpty());
    EXPECT_TRUE(noServer.resolveIPv4("").isEmpty());
}

TEST(DnsResolverTest, ASilentServerEndsInTime)
{
    FakeDns dns;
    dns.setAddresses("api.quillora.test", {"10.0.0.1"});
    dns.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    const DnsResolver resolver = resolverFor(dns, true, 50);
    // A 50 ms time-out for each of the two sources adds up to the 100 reported.
    EXPECT_EQ(resolver.longestWaitMs(), 100);  // the system's time-out and the server's
    EXPECT_TRUE(resolver.resolveIPv4("api.quillora.test").isEmpty());
    // The question was asked and went unanswered; the wait followed the configured time-out,
    // far below the default one (a bound against hanging, not a timing target).
    EXPECT_EQ(dns.questions(), QStringList{"api.quillora.test"});
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST(DnsResolverTest, AnAddressIsItsOwnAnswer)
{
    FakeDns dns;
    for (const char* address : {"192.0.2.7", "127.0.0.1", " 10.1.2.3 "}) {
        SCOPED_TRACE(address);
        // Surrounding spaces are trimmed, and the loop's check after it shows no question reached
        // the server.
        EXPECT_EQ(resolverFor(dns).resolveIPv4(address), QStringList{QString(address).trimmed()});
    }
    EXPECT_TRUE(dns.questions().isEmpty());
}

TEST(DnsResolverTest, ServerSettingForms)
{
    // Each pair is the setting's text and the normalised host:port, or empty when rejected: no
    // port means 53, and port 0, ports above 65535, empty or non-numeric ports, host names, short
    // IPv4 forms, IPv6 and empty text are all rejected.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "127.0.0.1:53"},
        {" 127.0.0.1:5353 ", "127.0.0.1:5353"},
        {"8.8.8.8:65535", "8.8.8.8:65535"},
        {"127.0.0.1:0", ""},
        {"127.0.0.1:65536", ""},
        {"127.0.0.1:", ""},
        {"127.0.0.1:dns", ""},
        {"dns.example.test:53", ""},
        {"127.1", ""},
        {"::1", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DnsResolver::serverAddress(text), QString(expected));
    }
}
