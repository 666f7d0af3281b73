#pragma once

#include "platform/links/WeChatLinkDelegate.h"
#include "platform/links/WeChatMessages.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class ObservationToken;
class Window;

// The application's delegate: the launch sequence, the URL entry by which the payment and
// share applications return, and their results.
class AppDelegate : public WeChatLinkDelegate {
public:
    using Resolver = std::function<QStringList(const QString& host)>;

    // `resolver` answers the API host name's IPv4 addresses, called off the main thread; by
    // default the system resolver, then the configured DNS server.
    explicit AppDelegate(Window* window, Resolver resolver = {});

    // How much longer than the resolver's own time-outs requests wait for its answer.
    static constexpr double kLookupGraceSeconds = 1.0;
    ~AppDelegate() override;

    // Runs the launch steps in order and returns true.
    bool didFinishLaunchingWithOptions();
    // The steps, in the order they ran (for diagnostics and tests).
    const QStringList& launchSteps() const { return m_steps; }

    // Launch steps. `changeIP` starts the lookup of the API host's address and returns; "IP"
    // is stored when the answer comes (or the time-outs pass), and requests wait until then.
    void changeIP();
    void GetLocation();
    void getDetailLocation();

    // The URL entry: a result URL from the payment or share application.
    bool openURL(const QUrl& url);

    // The WeChat link's answer.
    void onResp(const WeChatResponse& response) override;

private:
    void chooseFirstScreen();

    Window* m_window;
    Resolver m_resolver;
    QStringList m_steps;
};
