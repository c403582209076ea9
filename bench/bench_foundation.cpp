// Start-up data work and single-row operations of the main window's data controls, beside the
// same work done with plain SQLite.
#include "benchsupport.h"

#include "data/datacontrol.h"

#include <memory>
#include <vector>

using namespace kelvane;

namespace {

// Each pair names a file in the program folder and a table in it. Answer and IDE are listed twice,
// so both sides open or query them twice, once per entry of the six.
const char *const Tables[][2] = {{"Theme.skn", "Theme"},      {"DBKelvane.mdb", "QUS"},
                                 {"DBKelvane.mdb", "IDE"},    {"DBKelvane.mdb", "Answer"},
                                 {"DBKelvane.mdb", "Answer"}, {"DBKelvane.mdb", "IDE"}};

} // namespace

int main(int argc, char **argv) {
    BenchRun run(argc, argv);
    if (!run.ready())
        return 1;
    const QString &folder = run.folder();
    const QString mainFile = run.mainFile();
    reportHeader(QStringLiteral("Main window data controls"), TestTakers);

    // Opening the six controls of the main window: connection, query, first row.
    const double openOurs = medianMicros(21, [&] {
        // The controls live for one run only, so each run constructs and opens all six anew.
        std::vector<std::unique_ptr<DataControl>> controls;
        for (const auto &table : Tables) {
            controls.push_back(std::make_unique<DataControl>(
                folder + QLatin1Char('/') + QLatin1String(table[0]), QLatin1String(table[1])));
            must(controls.back()->open());
        }
    });
    const double openRaw = medianMicros(21, [&] {
        RawDb settings(folder + QStringLiteral("/Theme.skn"));
        RawDb main(mainFile);
        for (const auto &table : Tables) {
            // The raw side opens the two files once per run and picks the connection by file name,
            // then reads the first row in RowOrder of each listed table.
            RawDb &db = QLatin1String(table[0]) == QLatin1String("Theme.skn") ? settings : main;
            db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY RowOrder LIMIT 1")
                        .arg(QLatin1String(table[1]))
                        .toUtf8());
        }
    });
    reportRow(QStringLiteral("open the six data controls (start-up)"), openOurs, openRaw);

    // From here on the controls and the raw connection stay open and are shared by every following
    // row of the table.
    DataControl ide(mainFile, QStringLiteral("IDE"));
    DataControl answers(mainFile, QStringLiteral("Answer"));
    must(ide.open());
    must(answers.open());
    RawDb raw(mainFile);

    reportRow(QStringLiteral("refresh (IDE)"), medianMicros(201, [&] { must(ide.refresh()); }),
              medianMicros(201, [&] { raw.exec("SELECT * FROM IDE ORDER BY RowOrder LIMIT 1"); }));

    // Both sides draw from this one CodeCycle with next(), so each run filters on the code after
    // the one used by the run before it.
    CodeCycle codes;
    reportRow(QStringLiteral("filter by code (Answer)"),
              medianMicros(201,
                           [&] {
                               must(answers.setFilter(QStringLiteral("code"),
                                                      QString::fromLatin1(codes.next())));
                           }),
              medianMicros(201, [&] {
                  raw.exec("SELECT * FROM Answer WHERE Code = ? ORDER BY RowOrder LIMIT 1",
                           {codes.next()});
              }));

    reportRow(QStringLiteral("row count (IDE, whole table)"),
              medianMicros(
                  101, [&] { ide.rowCount(); }, [&] { must(ide.refresh()); }),
              medianMicros(101, [&] { raw.exec("SELECT count(*) FROM IDE"); }));

    reportRow(
        QStringLiteral("row count (IDE, filtered by code)"),
        medianMicros(
            101, [&] { ide.rowCount(); },
            [&] {
                // Here the setup applies a new code filter before each timed count, so the time
                // covers counting only the filtered rows.
                must(ide.setFilter(QStringLiteral("Code"), QString::fromLatin1(codes.next())));
            }),
        medianMicros(101,
                     [&] { raw.exec("SELECT count(*) FROM IDE WHERE Code = ?", {codes.next()}); }));

    // A new answer row: add, set the code, store (a durable write with full sync).
    const double addOurs = medianMicros(51, [&] {
        // Each of the 51 runs adds one row. The raw side's INSERT is also a durable write, because
        // RawDb sets synchronous = FULL.
        answers.addNew();
        answers.setField(QStringLiteral("Code"), QStringLiteral("bench"));
        must(answers.update());
    });
    const double addRaw = medianMicros(51, [&] {
        raw.exec("INSERT INTO Answer (Code) VALUES (?)", {QByteArrayLiteral("bench")});
    });
    reportRow(QStringLiteral("add + update (Answer)"), addOurs, addRaw);
    // Both sides wrote their rows with Code "bench", so this one delete removes all of them and
    // leaves the table as the run found it.
    raw.exec("DELETE FROM Answer WHERE Code = ?", {QByteArrayLiteral("bench")});
    return 0;
}
