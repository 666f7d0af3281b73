// Builds a phone-sized table and scrolls it through twenty screenfuls, drawing each step, for
// 20 rows and for 10,000 rows. Cells exist only for the rows in view and row positions come
// from prefix sums, so the long table should cost about what the short one does: the program
// prints both times and fails when the long one takes more than twice as long.

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include "ListBench.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 667;
constexpr int kSteps = 40;           // half a screen each: twenty screenfuls
constexpr double kStep = kHeight / 2.0;

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(int count) : m_count(count) {}

    int numberOfRowsInSection(TableView&, int) override { return m_count; }
    TableViewCell* cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("cell"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("cell"));
        cell->textLabel()->setText(QStringLiteral("任务 %1").arg(path.row));
        cell->detailTextLabel()->setText(QStringLiteral("第 %1 行的说明文字").arg(path.row));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    // Mixed heights, as the lists of the application have.
    double heightForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        return 44.0 + (path.row % 3) * 10.0;
    }

private:
    int m_count;
};

void BuildAndScrollTable(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Rows rows(count);
        TableView table;
        table.resize(kWidth, kHeight);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.show();
        table.reloadData();
        scrollAndDraw(table, canvas, kSteps, kStep);
    }
}
BENCHMARK(BuildAndScrollTable)->Arg(20)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return compareShortAndLong(argc, argv, "table of 20 rows", "table of 10000 rows",
                               "build and " + std::to_string(kSteps) + " scroll steps", 2.0);
}
