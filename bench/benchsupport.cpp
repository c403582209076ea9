/*
 * Shared helpers for the benchmarks. They generate a program folder of random test-takers with
 * plain SQLite, time work as the median of repeated runs, and print aligned result rows. BenchRun
 * builds the application with the offscreen platform unless another one is chosen, then finds or
 * generates the folder, points ProgramFolder at it and installs silent dialogs for its lifetime.
 * When it ends it removes a journal that the run itself created. RawDb is a plain SQLite
 * connection with PERSIST journaling and full sync. Its exec, row and value all go through run(),
 * which binds text parameters and keeps as many columns of the first row as asked.
 */
#include "benchsupport.h"

#include "common/questionnaire.h"

#include "data/database.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>

bool generateProgramFolder(const QString &folder, int count) {
    // prepareAll creates the program's files first, so the inserts below find IDE and Answer with
    // their columns.
    QDir().mkpath(folder);
    const kelvane::Status prepared = kelvane::Database::prepareAll(folder);
    if (!prepared) {
        std::fprintf(stderr, "%s\n", qPrintable(prepared.error()));
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open((folder + QStringLiteral("/DBKelvane.mdb")).toUtf8().constData(), &db) !=
        SQLITE_OK)
        return false;
    const char *firstNames[] = {"علي", "مريم", "رضا", "زهرا", "حسين", "فاطمه", "Sara", "Omid"};
    const char *lastNames[] = {"احمدي", "رضايي", "محمدي", "کريمي", "حسيني", "Karimi", "Tehrani"};
    // All inserts go into one transaction, committed only after the last test-taker.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ide = nullptr;
    sqlite3_stmt *answer = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO IDE (Code, FName, LName, Sen, Tahsil, \"Date\", \"Time\", Taahol, Jens, "
        "\"Group\") "
        "VALUES (?, ?, ?, '30', 'ليسانس', '1403/01/15', '10:00:00', 'مجرد', 'زن', ?)",
        -1, &ide, nullptr);
    // The Answer columns are the statement numbers 1..StatementCount in quotes, and the values are
    // one ? for Code plus one per statement.
    QString answerSql = QStringLiteral("INSERT INTO Answer (Code");
    for (int n = 1; n <= kelvane::questionnaire::StatementCount; ++n)
        answerSql += QStringLiteral(", \"%1\"").arg(n);
    answerSql += QStringLiteral(") VALUES (?") +
                 QStringLiteral(", ?").repeated(kelvane::questionnaire::StatementCount) +
                 QLatin1Char(')');
    sqlite3_prepare_v2(db, answerSql.toUtf8().constData(), -1, &answer, nullptr);
    // The fixed seed makes every generation for the same count produce the same names and answers.
    QRandomGenerator random(1234);
    for (int i = 1; i <= count; ++i) {
        const QByteArray code = QByteArray::number(i);
        // 'A' + i % 7 cycles through A to G; for example, i = 9 gives 'C'.
        const QByteArray group(1, char('A' + i % 7));
        sqlite3_bind_text(ide, 1, code.constData(), -1, SQLITE_TRANSIENT);
        // The name literals outlive the statement, so they are bound with SQLITE_STATIC. The code
        // and group buffers change on each pass, so SQLite copies them with SQLITE_TRANSIENT.
        sqlite3_bind_text(ide, 2, firstNames[random.bounded(8)], -1, SQLITE_STATIC);
        sqlite3_bind_text(ide, 3, lastNames[random.bounded(7)], -1, SQLITE_STATIC);
        sqlite3_bind_text(ide, 4, group.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ide);
        sqlite3_reset(ide);
        sqlite3_bind_text(answer, 1, code.constData(), -1, SQLITE_TRANSIENT);
        for (int n = 1; n <= kelvane::questionnaire::StatementCount; ++n) {
            // Each answer is a single text digit from '1' to '5'.
            const char digit[2] = {char('1' + random.bounded(5)), 0};
            sqlite3_bind_text(answer, n + 1, digit, -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(answer) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return false;
        }
        sqlite3_reset(answer);
    }
    sqlite3_finalize(ide);
    sqlite3_finalize(answer);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void must(const kelvane::Status &status) {
    if (!status)
        qFatal("benchmark step failed: %s", qPrintable(status.error()));
}

// setup runs outside the timer before each run, and only work() is timed. The median is the sorted
// element at runs/2; 5 runs take the third smallest. runs must be at least 1.
double medianMicros(int runs, const std::function<void()> &work,
                    const std::function<void()> &setup) {
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void reportHeader(const QString &title, int testTakers) {
    std::printf("\n%s — %d registered test-takers (median times)\n", qPrintable(title), testTakers);
    std::printf("%-44s %12s %12s %8s\n", "operation", "Kelvane", "baseline", "ratio");
}

void reportRow(const QString &operation, double oursMicros, double baselineMicros) {
    // A baseline of zero or less prints a ratio of 0 rather than dividing by it.
    const double ratio = baselineMicros > 0 ? oursMicros / baselineMicros : 0;
    std::printf("%-44s %10.1f µs %10.1f µs %7.2fx\n", qPrintable(operation), oursMicros,
                baselineMicros, ratio);
    std::fflush(stdout);
}

// A folder given as the first argument is used as it is, with no generation. Otherwise a per-count
// folder under the temporary folder is generated once and kept. An empty string means generation
// failed.
QString benchFolder(int argc, char **argv, int count) {
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    const QString folder = QDir::temp().filePath(QStringLiteral("kelvane-bench-%1").arg(count));
    if (!QFileInfo::exists(folder + QStringLiteral("/DBKelvane.mdb"))) {
        std::printf("generating %d test-takers in %s …\n", count, qPrintable(folder));
        if (!generateProgramFolder(folder, count))
            return QString();
    }
    return folder;
}

namespace {

// QT_QPA_PLATFORM must be set before the application exists; returns argc for its constructor.
int &offscreenUnlessChosen(int &argc) {
    // Returns argc by reference because QCoreApplication keeps a reference to it. Calling this in
    // the member initializer sets the variable before m_app is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

QString journalOf(const QString &mainFile) {
    return mainFile + QStringLiteral("-journal");
}

} // namespace

BenchRun::BenchRun(int &argc, char **argv)
    : m_app(offscreenUnlessChosen(argc), argv), m_folder(benchFolder(argc, argv, TestTakers)) {
    // With no folder, nothing else is set up, and the destructor skips its work on the same test.
    if (!ready())
        return;
    kelvane::ProgramFolder::setPath(m_folder);
    // Whether a journal was already there decides whether the destructor may delete one
    // afterwards.
    m_hadJournal = QFile::exists(journalOf(mainFile()));
    kelvane::DialogService::install(&m_dialogs);
}

BenchRun::~BenchRun() {
    if (!ready())
        return;
    // Uninstalled before m_dialogs is destroyed with the object.
    kelvane::DialogService::install(nullptr);
    // With every connection closed, a journal this run created is no longer needed.
    if (!m_hadJournal)
        QFile::remove(journalOf(mainFile()));
}

QString BenchRun::mainFile() const {
    return m_folder + QStringLiteral("/DBKelvane.mdb");
}

RawDb::RawDb(const QString &path) {
    sqlite3_open(path.toUtf8().constData(), &m_db);
    // A locked database is retried for up to 2000 ms instead of failing at once.
    sqlite3_busy_timeout(m_db, 2000);
    // PERSIST leaves the journal file in place after each transaction, which is why BenchRun
    // removes a journal the run created.
    exec("PRAGMA journal_mode = PERSIST");
    exec("PRAGMA synchronous = FULL");
}

RawDb::~RawDb() {
    sqlite3_close(m_db);
}

void RawDb::exec(const QByteArray &sql, const QList<QByteArray> &values) {
    // A keep of 0 steps through every row and reads every column but returns nothing.
    run(sql, values, 0);
}

QList<QByteArray> RawDb::row(const QByteArray &sql, const QList<QByteArray> &values) {
    // INT_MAX keeps every column of the first row.
    return run(sql, values, INT_MAX);
}

QByteArray RawDb::value(const QByteArray &sql, const QList<QByteArray> &values) {
    // The first column of the first row, or a null array when no row came back.
    return run(sql, values, 1).value(0);
}

QList<QByteArray> RawDb::run(const QByteArray &sql, const QList<QByteArray> &values, int keep) {
    sqlite3_stmt *statement = nullptr;
    QList<QByteArray> first;
    // A statement that fails to prepare is reported, and an empty list is returned.
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(m_db), sql.constData());
        return first;
    }
    // A null value stands for NULL both ways, so what row() read is written back as it was.
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i).isNull())
            sqlite3_bind_null(statement, i + 1);
        else
            sqlite3_bind_text(statement, i + 1, values.at(i).constData(), -1, SQLITE_TRANSIENT);
    }
    bool firstRow = true;
    int result;
    // Later rows are stepped and their columns read as well, but only the first row's columns, up
    // to keep, are stored.
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            if (firstRow && i < keep)
                first << (text ? QByteArray(text) : QByteArray());
        }
        firstRow = false;
    }
    // Any ending other than SQLITE_DONE is reported, and the columns already kept are still
    // returned.
    if (result != SQLITE_DONE)
        std::fprintf(stderr, "step failed: %s\n%s\n", sqlite3_errmsg(m_db), sql.constData());
    sqlite3_finalize(statement);
    return first;
}
