/*
 * Tests the configuration layer: reading typed values and paths from an INI file, choosing which
 * INI file to load, locating the resource folder, hiding secrets in log text, and finding images
 * in a resource folder. Settings and LogScrubber hold their state differently: a Settings object
 * reads one file, while LogScrubber is process-wide, so its tests clear it before and after use.
 * The config and resource tests change environment variables and the working folder, so they
 * restore them before ending.
 */
#include "platform/core/LogScrubber.h"
#include "platform/core/Resources.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {
// Writes the INI text into a conf subfolder rather than the temporary folder itself, so that a
// relative path in the file can be told apart from one resolved against the temporary folder.
QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("conf/app.ini");
    QDir().mkpath(dir.filePath("conf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}
}  // namespace

TEST(SettingsTest, ReadsKeysAndResolvesPaths)
{
    QTemporaryDir dir;
    const QString path = writeIni(dir,
        "[api]\nhost=api.example.test\ndefault_base_url=https://api.example.test/index.php/\n"
        "dns_server=127.0.0.1:5353\n"
        "[alipay]\nprivate_key=MIIBVQIBADANBgkqhkiG9w0BAQEFAASCAT8wggE7AgEAAkEA\nscheme=QLLRVKT\n"
        "[storage]\ndata_dir=data\n[screen]\nwidth=320\n");
    // The Settings object reads the file given; keys are addressed as "section/key".
    Settings settings(path);
    EXPECT_EQ(settings.string("api/host"), "api.example.test");
    EXPECT_EQ(settings.string("api/default_base_url"), "https://api.example.test/index.php/");
    EXPECT_EQ(settings.string("api/dns_server"), "127.0.0.1:5353");
    EXPECT_EQ(settings.integer("screen/width"), 320);
    // A key missing from the file gives the default passed in: there is no [screen] height, so 667
    // comes back.
    EXPECT_EQ(settings.integer("screen/height", 667), 667);
    // A relative path value is resolved against the INI file's own folder and cleaned: "data" in
    // conf/app.ini becomes <dir>/conf/data.
    EXPECT_EQ(settings.path("storage/data_dir"), QDir::cleanPath(dir.filePath("conf/data")));
    // The [alipay] private_key value is listed among the secrets, while an ordinary value such as
    // the host is not.
    EXPECT_TRUE(settings.secretValues().contains("MIIBVQIBADANBgkqhkiG9w0BAQEFAASCAT8wggE7AgEAAkEA"));
    EXPECT_FALSE(settings.secretValues().contains("api.example.test"));
}

TEST(SettingsTest, ConfigFileChoice)
{
    using Origin = Settings::Origin;
    auto chosen = [](const QStringList& arguments) {
        const Settings::FileChoice choice = Settings::fileFromArguments(arguments);
        return std::pair(choice.path, choice.origin);
    };
    // The variable is set before the argument cases so they show that an argument outranks the
    // environment.
    qputenv("QUILLORA_CONFIG", "/from/env.ini");
    EXPECT_EQ(chosen({"quillora", "--config", "/from/arg.ini"}), std::pair(QString("/from/arg.ini"), Origin::Argument));
    // The joined "--config=file" form is read the same as the two-word form.
    EXPECT_EQ(chosen({"quillora", "--config=/x.ini"}), std::pair(QString("/x.ini"), Origin::Argument));
    // A --config without its file is the choice of no file, not the next one down.
    EXPECT_EQ(chosen({"quillora", "--config"}), std::pair(QString(), Origin::Argument));
    // With no argument, the environment variable decides.
    EXPECT_EQ(chosen({"quillora"}), std::pair(QString("/from/env.ini"), Origin::Environment));
    qunsetenv("QUILLORA_CONFIG");
    // With neither an argument nor the variable, the file is local.ini in the resource folder.
    EXPECT_EQ(chosen({"quillora"}), std::pair(Resources::locateDefault() + "/local.ini", Origin::ResourceFolder))
        << "the resource folder's own profile";
}

// A launcher or a shell in any folder: the resource folder never depends on the working folder.
TEST(ResourcesTest, TheFolderIsTheOneQuilloraResourcesNamesElseTheBuiltOne)
{
    // Keeps the caller's value, telling unset apart from set, so it can be put back at the end.
    const std::optional<QByteArray> named = qEnvironmentVariableIsSet("QUILLORA_RESOURCES")
                                                ? std::optional(qgetenv("QUILLORA_RESOURCES"))
                                                : std::nullopt;
    const QString workingFolder = QDir::currentPath();
    QTemporaryDir elsewhere;
    // Moves into an unrelated temporary folder so that a location depending on the working folder
    // would show up as a mismatch.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    qunsetenv("QUILLORA_RESOURCES");
    // With the variable unset, the folder is the build-time QUILLORA_RESOURCES_DIR made absolute.
    EXPECT_EQ(Resources::locateDefault(), QDir(QStringLiteral(QUILLORA_RESOURCES_DIR)).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(Resources::locateDefault() + "/MyTabBar.plist"));
    EXPECT_TRUE(QFileInfo::exists(Settings::fileFromArguments({"quillora"}).path));
    // A relative value is made absolute against the current folder and cleaned:
    // "mine/../resources" becomes <elsewhere>/resources.
    qputenv("QUILLORA_RESOURCES", "mine/../resources");
    EXPECT_EQ(Resources::locateDefault(), QDir(elsewhere.path()).absoluteFilePath("resources"));

    QDir::setCurrent(workingFolder);
    if (named)
        qputenv("QUILLORA_RESOURCES", *named);
    else
        qunsetenv("QUILLORA_RESOURCES");
}

TEST(LogScrubberTest, ReplacesKnownSecretsAndTheirEncodedForms)
{
    // LogScrubber's secrets are shared by the whole process, so each test starts and ends with
    // clear().
    LogScrubber::clear();
    LogScrubber::addSecrets({"tok en+/=", "abc", "k3y-material"});
    // Both the raw value and its percent-encoded form ("tok%20en%2B%2F%3D") are replaced, while
    // "token", which only shares a prefix, is left as it is.
    EXPECT_EQ(LogScrubber::scrub("token tok en+/= and tok%20en%2B%2F%3D"),
              "token <hidden> and <hidden>");
    // Values too short to be secrets are left alone.
    EXPECT_EQ(LogScrubber::scrub("abc"), "abc");
    // A secret embedded between other characters is still replaced, and those characters are kept.
    EXPECT_EQ(LogScrubber::scrub("key=k3y-material;"), "key=<hidden>;");
    LogScrubber::removeSecret("k3y-material");
    EXPECT_EQ(LogScrubber::scrub("k3y-material"), "k3y-material");
    // Removing a secret removes its encoded form too.
    LogScrubber::removeSecret("tok en+/=");
    // After removal, neither the raw nor the encoded form is hidden.
    EXPECT_EQ(LogScrubber::scrub("tok en+/= tok%20en%2B%2F%3D"), "tok en+/= tok%20en%2B%2F%3D");
    LogScrubber::clear();
}

TEST(LogScrubberTest, ASecretStaysUntilEveryRegistrationOfItIsRemoved)
{
    LogScrubber::clear();
    // The same password in two requests under way: the first answer must not unmask the second.
    LogScrubber::addSecret("p@ss w0rd");
    LogScrubber::addSecret("p@ss w0rd");
    // One removal of two registrations leaves the secret hidden in both its forms.
    LogScrubber::removeSecret("p@ss w0rd");
    EXPECT_EQ(LogScrubber::scrub("p@ss w0rd p%40ss%20w0rd"), "<hidden> <hidden>");
    LogScrubber::removeSecret("p@ss w0rd");
    EXPECT_EQ(LogScrubber::scrub("p@ss w0rd p%40ss%20w0rd"), "p@ss w0rd p%40ss%20w0rd");

    // One secret's value is another's encoded form: removing one leaves the other scrubbed.
    LogScrubber::addSecret("a+b=c");      // encoded: a%2Bb%3Dc
    LogScrubber::addSecret("a%2Bb%3Dc");  // a value of its own
    LogScrubber::removeSecret("a+b=c");
    // Only the removed value's raw form comes back; "a%2Bb%3Dc" stays hidden because it has its
    // own registration.
    EXPECT_EQ(LogScrubber::scrub("a+b=c a%2Bb%3Dc"), "a+b=c <hidden>");
    // Removing what was never added changes nothing.
    LogScrubber::removeSecret("never added");
    EXPECT_EQ(LogScrubber::scrub("a%2Bb%3Dc"), "<hidden>");
    LogScrubber::clear();
}

TEST(ResourcesTest, FindsImagesWithOrWithoutExtension)
{
    QTemporaryDir dir;
    for (const char* name : {"back.png", "icon@2x.png"}) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    // Resources is rooted at the folder given, and lookups are relative to it.
    Resources resources(dir.path());
    EXPECT_EQ(resources.imagePath("back"), dir.filePath("back.png"));
    EXPECT_EQ(resources.imagePath("back.png"), dir.filePath("back.png"));
    EXPECT_EQ(resources.imagePath("icon"), dir.filePath("icon@2x.png"));
    EXPECT_EQ(resources.imagePath("missing"), "");
    // A path that leads out of the resource folder gives an empty string, as a missing image does.
    EXPECT_EQ(resources.path("../etc/passwd"), "");
}
