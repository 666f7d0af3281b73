// The management list (HelpOtherTableView with its mission cards) loaded with 20 missions and
// with 10,000, then scrolled through twenty screenfuls, drawing each step. The cards' pictures
// come from the image cache, warmed before the timing as a list that has been shown once has
// it. Only the rows in view have cells and row positions come from prefix sums, so the long
// list should cost about what the short one does: the program prints both times and the
// ratio, and fails when the long list takes more than 1.5 times as long.
//
// The records are mapped from a "data" array before the timing (that is the answer's work,
// not the list's); the mapping's own time is printed beside.

#include "missions/HelpOtherTableView.h"
#include "missions/ShowTableViewCell.h"
#include "platform/core/Environment.h"
#include "platform/core/Resources.h"
#include "platform/ui/Images.h"
#include "ListBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <map>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667 - 148;
constexpr int kSteps = 40;  // half a screen each: twenty screenfuls
constexpr double kStep = kHeight / 2.0;

QJsonArray answerData(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        data.append(QJsonObject{{"id", 5000 + i},
                                {"mission_describe", QStringLiteral("帮忙到图书馆三楼取一份打印好的资料 %1").arg(i)},
                                {"taker_user_id", 3001 + i % 7},
                                {"money", QStringLiteral("%1.50").arg(2 + i % 17)},
                                {"creat_time", "2024-05-21 09:30"},
                                {"pay_status", i % 4 == 1 ? "0" : "1"},
                                {"text", "跑腿代购"},
                                {"background_color", "#ff8a65"},
                                {"sh_school", "复旦大学、同济大学"},
                                {"batch_id", QString::number(5000 + i)}});
    }
    return data;
}

std::map<int, HelpOtherTableView::Records>& lists()
{
    static std::map<int, HelpOtherTableView::Records> mapped;
    return mapped;
}

const HelpOtherTableView::Records& records(int count)
{
    return lists().at(count);
}

void LoadAndScrollManagementList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const HelpOtherTableView::Records& list = records(count);
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        HelpOtherTableView table(0, {});
        table.resize(kWidth, kHeight);
        table.show();
        table.setList(list);
        scrollAndDraw(table, canvas, kSteps, kStep);
    }
}
BENCHMARK(LoadAndScrollManagementList)->Arg(20)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto environment = std::make_shared<Environment>();
    environment->resources = std::make_shared<Resources>(QStringLiteral(QUILLORA_RESOURCES_DIR));
    Environment::install(environment);
    // The cards' pictures, in the cache as after the list's first showing.
    for (const char* name : {"address", "people", "money", "time", "label"})
        Images::named(QString::fromLatin1(name));

    lists().emplace(20, HelpOtherTableView::records(0, answerData(20)));
    const QJsonArray data = answerData(10000);
    QElapsedTimer mapping;
    mapping.start();
    lists().emplace(10000, HelpOtherTableView::records(0, data));
    const double mappingMs = mapping.nsecsElapsed() / 1e6;

    char mapped[96];
    std::snprintf(mapped, sizeof mapped, "; mapping 10000 records from the answer: %.3f ms", mappingMs);
    return compareShortAndLong(argc, argv, "management list of 20 missions", "of 10000 missions",
                               "load and " + std::to_string(kSteps) + " scroll steps", 1.5, mapped);
}
