// quillora: the enterprise client of the Quillora marketplace.
#include "app/AppEnvironment.h"
#include "app/FirstPaintProbe.h"
#include "app/QueuedWork.h"
#include "app/ResourceCheck.h"
#include "app/SceneSignal.h"
#include "app/ScreenCatalog.h"
#include "app/UrlEntry.h"
#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/Resources.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "wallet/PaymentSheet.h"
#include "wallet/ProviderNotice.h"

#include <QApplication>
#include <QUrl>

#include <memory>

int main(int argc, char** argv)
{
    LogScrubber::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillora"));

    const QStringList arguments = QApplication::arguments();
    const Settings::FileChoice settingsFile = Settings::fileFromArguments(arguments);
    auto settings = std::make_shared<Settings>(settingsFile.path);
    const QString entryPath = UrlEntry::socketPath(AppEnvironment::dataDirectory(*settings));
    const QString openedUrl = UrlEntry::urlArgument(arguments);
    // A second start that carries a URL hands it to the running client and ends. It needs no
    // settings of its own beyond where the socket lives, so it does so also when its settings
    // file cannot be read (the socket is then looked for where empty settings put it).
    if (!openedUrl.isEmpty() && UrlEntry::sendToRunningClient(entryPath, openedUrl))
        return 0;

    // Without its resources the client would sign in to a blank window, without its settings
    // file to nowhere: it ends here instead, before any window.
    ScreenCatalog::registerAll();
    if (!ResourceCheck::usable(Resources(Resources::locateDefault())) || !ResourceCheck::readable(settingsFile))
        return 1;

    // Start-up timing for the benchmark: quit once the chosen first screen is painted.
    std::unique_ptr<FirstPaintProbe> probe;
    if (const auto at = arguments.indexOf(QStringLiteral("--exit-when-shown")); at >= 0 && at + 1 < arguments.size())
        probe = std::make_unique<FirstPaintProbe>(arguments.at(at + 1));

    auto environment = AppEnvironment::create(settings, probe ? probe->signInTrace() : nullptr);
    Environment::install(environment);
    // Once the font list read in the background is in, before the first text is laid out.
    setUpTextFonts();

    int status = 0;
    {
    Window window;
    AppDelegate delegate(&window);

    // The other applications' answers come back through the URL entry.
    auto open = [&delegate](const QString& url) {
        env::scheduler().main([&delegate, url] { delegate.openURL(QUrl(url)); });
    };
    UrlEntry entry(entryPath, open, environment->scheduler);
    entry.listen();
    if (auto weChat = std::dynamic_pointer_cast<LocalWeChatLink>(environment->weChat))
        weChat->setOpenUrl(open);
    if (auto alipay = std::dynamic_pointer_cast<LocalAlipayLink>(environment->alipay))
        alipay->setOpenUrl(open);
    // This machine's WeChat and Alipay ask the person in the window whether to pay.
    PaymentSheet::attach(*environment);
    ProviderNotice::attach(*environment);

    if (probe)
        probe->watch(&window);

    // QUILLORA_SCENE=<folder>: SIGUSR1 writes down what the window shows.
    std::unique_ptr<SceneSignal> scene;
    if (const QString folder = qEnvironmentVariable("QUILLORA_SCENE"); !folder.isEmpty())
        scene = std::make_unique<SceneSignal>(folder, &window);

    window.makeKeyAndVisible();
    delegate.didFinishLaunchingWithOptions();
    if (!openedUrl.isEmpty())
        open(openedUrl);

    status = QApplication::exec();
    }
    // Requests still on their way end with the HTTP client, and their answers, like every call
    // still queued, are dropped while the services are installed.
    environment->http.reset();
    QueuedWork::dropAtExit();
    Environment::install(nullptr);
    return status;
}
