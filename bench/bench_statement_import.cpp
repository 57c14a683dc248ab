// A 20 000-row bank statement: read (header found under the account details), every row checked,
// and the duplicate keys made, as the import sheet and the e-mail feed do.
#include "StatementLines.h"
#include "StatementSheet.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {
QByteArray statementOf(int rows) {
    QByteArray file = "ACCOUNT TRANSACTION HISTORY\r\n\r\nName:,Thandi Mokoena\r\nAccount:,62012345678\r\n"
                      "Balance:,12345.67\r\n\r\nDate,Amount,Balance,Description\r\n";
    QDate day(2026, 1, 1);
    for (int i = 0; i < rows; ++i)
        file += day.addDays(i % 365).toString("yyyy/MM/dd").toLatin1() + "," +
                QByteArray::number(i % 7 ? -(i % 900) : 15000) + ".50,\"1 234,50\",\"POS Purchase, shop " +
                QByteArray::number(i % 250) + "\"\r\n";
    return file;
}
} // namespace

static void BM_ReadAndCheckStatement(benchmark::State& state) {
    const QByteArray file = statementOf(int(state.range(0)));
    const statement::Template& layout = *statement::builtIn("FNB Business Account");
    for (auto _ : state) {
        const statement::Sheet sheet = statement::readSheet(file, layout);
        const QList<statement::Line> lines =
            statement::readLines(sheet, statement::mappingFor(sheet, layout));
        benchmark::DoNotOptimize(statement::duplicateKeys(lines));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAndCheckStatement)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
