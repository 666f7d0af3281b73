#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// scripts/fuzz run in a copy of the tree where the build is already done: `cmake` and
// scripts/setup do nothing, the seeds tool makes an empty folder (and fails, as the real one
// does on the font library's leaks, unless it runs with the leak suppressions), and each target
// is a small script that ends as a fuzzer may end.
class FuzzScript {
public:
    FuzzScript()
    {
        EXPECT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        root.mkpath("scripts");
        root.mkpath("bin");
        root.mkpath("build/fuzz/fuzz");
        root.mkpath("cmake");
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUILLORA_FUZZ_SCRIPT), root.filePath("scripts/fuzz")));
        write("scripts/setup", "exit 0\n");
        write("bin/cmake", "exit 0\n");
        write("cmake/lsan.supp", "leak:libfontconfig.so\n");
        write("build/fuzz/fuzz/quillora-fuzz-seeds",
              "case \"${LSAN_OPTIONS:-}\" in *suppressions=*lsan.supp*) ;; *) echo 'seeds: a leak at exit' >&2; exit 1 ;; esac\n"
              "mkdir -p \"$2\"\n");
    }

    // A target that prints `output`, leaves a finding when `finding`, and exits with `exitCode`.
    void addTarget(const QString& name, const QByteArray& output, bool finding, int exitCode)
    {
        QByteArray body = "printf '%s\\n' '" + output + "'\n";
        if (finding) {
            body += "for option; do case \"$option\" in -artifact_prefix=*) prefix=${option#-artifact_prefix=};; esac; done\n"
                    "echo crash > \"${prefix}crash-1\"\n";
        }
        body += "exit " + QByteArray::number(exitCode) + "\n";
        write("build/fuzz/fuzz/fuzz_" + name, body);
    }

    struct Run {
        int exitCode = -1;
        QString output;
    };

    Run run(const QStringList& targets)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", QDir(m_root.path()).filePath("bin") + ":" + environment.value("PATH"));
        process.setProcessEnvironment(environment);
        process.start("bash", QStringList{QDir(m_root.path()).filePath("scripts/fuzz"), "1"} + targets);
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

private:
    void write(const QString& path, const QByteArray& body)
    {
        QFile file(QDir(m_root.path()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/usr/bin/env bash\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_root;
};

const QByteArray kFigures = "stat::number_of_executed_units: 1234";

}  // namespace

// A target counts as clean only when it ran to its end: its final figures printed, exit code
// 0, no input left behind. Whatever else it did, the run fails, says which target, and still
// runs the targets after it.
TEST(FuzzScriptTest, OnlyATargetThatRanToItsEndIsClean)
{
    const struct {
        const char* name;
        QByteArray output;
        bool finding;
        int exitCode;
        bool clean;
        const char* says;
    } cases[] = {
        {"clean", kFigures, false, 0, true, "scripts/fuzz: no findings"},
        {"finding", kFigures, true, 1, false, "findings/finding/crash-1"},
        {"failed", kFigures, false, 1, false, "exit code 1"},
        {"silent", "", false, 0, false, "without its final figures"},
        {"killed", "", false, 137, false, "exit code 137"},
    };
    FuzzScript script;
    for (const auto& c : cases)
        script.addTarget(c.name, c.output, c.finding, c.exitCode);

    QStringList all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        all << c.name;
        const FuzzScript::Run run = script.run({c.name});
        EXPECT_EQ(run.exitCode == 0, c.clean) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.toStdString();
    }

    // Each failing target is told of, and none stops the others.
    std::reverse(all.begin(), all.end());
    const FuzzScript::Run run = script.run(all);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("scripts/fuzz: 1 finding(s), 3 target(s) that did not run to their end")) << run.output.toStdString();
    for (const auto& c : cases)
        EXPECT_TRUE(run.output.contains(QRegularExpression("\\n" + QString(c.name) + " +"))) << c.name;
}
