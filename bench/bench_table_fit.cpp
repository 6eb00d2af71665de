// The wide lists' table panel with 50 rows of dates, order numbers, names, amounts, chips and action buttons:
// the UI thread's work (its CPU time) for a resize of the panel (alternating between two widths, as when the
// window is dragged; the layout alone, then with the cell widgets' moves and the repaint) and for a change of
// rows (the table filled again from its list). References: the same resize of a plain table of the same
// columns without rows, and the same rows put into a plain table that does not fit its columns. Reports the
// median and the slowest 1 % of each.
#include <QHBoxLayout>
#include <QTableWidget>
#include <QToolButton>

#include <vector>

#include "support/bench_backend.h"
#include "widgets/app_button.h"
#include "widgets/lists/list_parts.h"
#include "widgets/lists/status_chip.h"
#include "widgets/lists/table_panel.h"

using namespace zembora;

namespace {

constexpr int kRows = 50;
constexpr int kHeight = 900;
constexpr int kWide = 1000;
constexpr int kNarrow = 820;

using bench::threadNs;

void report(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["median_ms"] = bench::percentile(ms, 0.5);
    state.counters["p99_ms"] = bench::percentile(ms, 0.99);
}

const QStringList kHeaders = {QStringLiteral("Date"),   QStringLiteral("PO #"),   QStringLiteral("Supplier"),
                              QStringLiteral("Amount"), QStringLiteral("Expected Delivery"), QStringLiteral("Created By"),
                              QStringLiteral("Status"), QStringLiteral("Actions")};

void fillRow(QTableWidget *table, int row)
{
    TablePanel::setTextCell(table, row, 0, QStringLiteral("Nov %1, 2026").arg(1 + row % 28, 2, 10, QLatin1Char('0')));
    TablePanel::setTextCell(table, row, 1, QStringLiteral("#%1").arg(row + 1), true);
    TablePanel::setTextCell(table, row, 2, row % 3 ? QStringLiteral("Agro Supplies Ltd") : QStringLiteral("Shamba Bora Farm Inputs"));
    TablePanel::setTextCell(table, row, 3, QStringLiteral("KES %1").arg(48880 + row * 131), true);
    TablePanel::setTextCell(table, row, 4, QStringLiteral("Nov 27, 2026"));
    TablePanel::setTextCell(table, row, 5, QStringLiteral("Grace Manager"));
    auto *chip = new QWidget;
    auto *h = new QHBoxLayout(chip);
    h->setContentsMargins(12, 0, 8, 0);
    h->addWidget(new StatusBadge(row % 2 ? QStringLiteral("PENDING") : QStringLiteral("FULFILLED"), QColor(0xF5, 0x9E, 0x0B),
                                 StatusChip::Size::Wide));
    h->addStretch(1);
    table->setCellWidget(row, 6, chip);
    auto *fulfil = new AppButton(QStringLiteral("Fulfill"), AppButton::Variant::Filled);
    QWidget *actions = listparts::actionCell({listparts::iconButton(QStringLiteral("eye"), QColor(0x21, 0x96, 0xF3),
                                                                    QStringLiteral("viewButton"), QStringLiteral("View"))});
    static_cast<QHBoxLayout *>(actions->layout())->insertWidget(0, fulfil);
    table->setCellWidget(row, 7, actions);
}

// A panel over a list of kRows rows that never loads.
TablePanel *makePanel(QWidget *parent, QObject *list)
{
    TablePanel::Source source;
    source.list = list;
    source.count = [] { return kRows; };
    source.isLoading = [] { return false; };
    source.paging = [] { return UnifiedTablePagination::Values{1, 1, kRows, kRows, false}; };
    source.goToPage = [](int) {};
    source.subscribe = [](QObject *, std::function<void()>) {};
    TablePanel::Options options;
    options.headers = kHeaders;
    options.freeText = {QStringLiteral("Supplier"), QStringLiteral("Created By")};
    options.fillRow = fillRow;
    return new TablePanel(std::move(source), std::move(options), parent);
}

// Resizes `widget` between the two widths once per iteration and reports the UI thread's time for each: the
// resize with the layout it runs at once, and with `repaint` also the posted events (the cell widgets' moves
// and the repaint).
void resizeLoop(benchmark::State &state, QWidget *widget, bool repaint = true)
{
    std::vector<double> ms;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const qint64 start = threadNs();
        widget->resize(wide ? kWide : kNarrow, widget->height());
        if (repaint)
            QCoreApplication::sendPostedEvents();
        const double total = double(threadNs() - start) / 1e6;
        QCoreApplication::sendPostedEvents();
        ms.push_back(total);
        state.SetIterationTime(total / 1000.0);
    }
    report(state, ms);
}

void PanelResize(benchmark::State &state)
{
    QWidget window;
    window.resize(kWide + 40, kHeight);
    QObject list;
    TablePanel *panel = makePanel(&window, &list);
    panel->resize(kWide, panel->sizeHint().height());
    window.show();
    QCoreApplication::processEvents();
    resizeLoop(state, panel, state.range(0) != 0);
}
BENCHMARK(PanelResize)->Arg(0)->Arg(1)->ArgName("repaint")->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Reference: a plain table of the same columns, without rows.
void EmptyTableResize(benchmark::State &state)
{
    QWidget window;
    window.resize(kWide + 40, kHeight);
    auto *table = new QTableWidget(0, int(kHeaders.size()), &window);
    table->setHorizontalHeaderLabels(kHeaders);
    table->resize(kWide, 400);
    window.show();
    QCoreApplication::processEvents();
    resizeLoop(state, table, state.range(0) != 0);
}
BENCHMARK(EmptyTableResize)->Arg(0)->Arg(1)->ArgName("repaint")->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void PanelRowsChange(benchmark::State &state)
{
    QWidget window;
    window.resize(kWide + 40, kHeight);
    QObject list;
    TablePanel *panel = makePanel(&window, &list);
    panel->resize(kWide, panel->sizeHint().height());
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        const qint64 start = threadNs();
        panel->sync();
        QCoreApplication::sendPostedEvents();
        const double total = double(threadNs() - start) / 1e6;
        ms.push_back(total);
        state.SetIterationTime(total / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, ms);
}
BENCHMARK(PanelRowsChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Reference: the same rows put into a plain table that keeps its column widths.
void PlainTableRowsChange(benchmark::State &state)
{
    QWidget window;
    window.resize(kWide + 40, kHeight);
    auto *table = new QTableWidget(0, int(kHeaders.size()), &window);
    table->setHorizontalHeaderLabels(kHeaders);
    table->resize(kWide, kHeight - 40);
    window.show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        const qint64 start = threadNs();
        table->clearContents();
        table->setRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            fillRow(table, r);
        QCoreApplication::sendPostedEvents();
        const double total = double(threadNs() - start) / 1e6;
        ms.push_back(total);
        state.SetIterationTime(total / 1000.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, ms);
}
BENCHMARK(PlainTableRowsChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { return std::make_shared<int>(0); });
}
