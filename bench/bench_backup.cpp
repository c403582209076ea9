// The backup copy of a large database beside `cp` followed by a sync of the copy, measured in
// the same run, and the copy's peak memory for a small and a large file.
//
//   bench_backup [FOLDER [MEGABYTES]]
//
// FOLDER (default: the system's temporary folder) must be on the drive to measure; the database
// of MEGABYTES (default 500) is generated there once and kept for later runs.
#include "benchsupport.h"

#include "backup/backup.h"
#include "data/database.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvane;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Peak resident memory of this process so far (kB), and a fresh start for it (Linux).
qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A Kelvane main database grown with test-takers whose names are long, to `size` bytes.
bool makeDatabase(const QString &path, qint64 size) {
    if (QFileInfo(path).size() >= size)
        return true;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    const Status created = Database::prepare(schema::FileKind::Main, path);
    if (!created) {
        std::fprintf(stderr, "%s\n", qPrintable(created.error()));
        return false;
    }
    std::printf("generating a %lld MiB database in %s …\n", size / MiB, qPrintable(path));
    std::fflush(stdout);
    RawDb db(path);
    qint64 next = 1;
    while (QFileInfo(path).size() < size) {
        const qint64 rows = 20000;
        db.exec("BEGIN");
        db.exec("INSERT INTO IDE (Code, FName, LName) WITH RECURSIVE n(i) AS (SELECT ?1 UNION "
                "ALL SELECT i + 1 FROM n WHERE i < ?1 + ?2 - 1) SELECT i, hex(randomblob(1000)), "
                "hex(randomblob(1000)) FROM n",
                {QByteArray::number(next), QByteArray::number(rows)});
        db.exec("COMMIT");
        next += rows;
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The backup as the window runs it: connections closed, the database brought to rest, the
// copy with the event loop let in whenever a pass is due.
Status backUp(const QString &database, const QString &target, qint64 *blocks) {
    Database::closeAll();
    const Status settled = SettleDatabase(database);
    if (!settled)
        return settled;
    *blocks = 0;
    const CopyHook passes = eventLoopHook({});
    return CopyFileBlocks(database, target, [&](qint64 copied, qint64 total) {
        ++*blocks;
        return passes(copied, total);
    });
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const qint64 size = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 500) * MiB;
    const QString database = QDir(folder).filePath(QStringLiteral("kelvane-bench-backup.mdb"));
    const QString target = QDir(folder).filePath(QStringLiteral("kelvane-bench-backup.mdbB"));
    const QString small = QDir(folder).filePath(QStringLiteral("kelvane-bench-small.mdb"));
    if (!makeDatabase(database, size) || !makeDatabase(small, 50 * MiB))
        return 1;
    const qint64 bytes = QFileInfo(database).size();

    std::printf("\nBackup copy of a %.1f MiB database (median of 5, alternating)\n",
                double(bytes) / MiB);
    std::printf("%-44s %12s %12s %8s\n", "operation", "Kelvane", "cp + sync", "ratio");
    std::vector<double> ours;
    std::vector<double> baseline;
    qint64 blocks = 0;
    for (int round = 0; round < 5; ++round) {
        QFile::remove(target);
        QElapsedTimer timer;
        timer.start();
        const int copied = QProcess::execute(QStringLiteral("sh"),
                                             {QStringLiteral("-c"),
                                              QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                                              database, target});
        baseline.push_back(timer.nsecsElapsed() / 1000.0);
        if (copied != 0) {
            std::fprintf(stderr, "cp failed\n");
            return 1;
        }
        QFile::remove(target);

        timer.start();
        const Status status = backUp(database, target, &blocks);
        ours.push_back(timer.nsecsElapsed() / 1000.0);
        if (!status) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(status.error()));
            return 1;
        }
    }
    reportRow(QStringLiteral("backup (settle, 4048-byte blocks, sync)"), median(ours),
              median(baseline));
    std::printf("blocks per copy: %lld (the file's length / 4048, rounded up: %lld)\n", blocks,
                (bytes + BackupBlockSize - 1) / BackupBlockSize);

    // Memory: the copy's peak stays the same whatever the size.
    std::printf("\n%-44s %12s\n", "peak resident memory during the copy", "VmHWM");
    for (const QString &source : {small, database}) {
        QFile::remove(target);
        resetPeakResident();
        const qint64 before = peakResidentKiB();
        const Status status = backUp(source, target, &blocks);
        const qint64 after = peakResidentKiB();
        if (!status)
            return 1;
        std::printf("%-44s %9lld kB (+%lld kB)\n",
                    qPrintable(QStringLiteral("%1 MiB file").arg(QFileInfo(source).size() / MiB)),
                    after, after - before);
    }

    // For the record: restore examines the whole file (SQLite's integrity check) before it
    // swaps it in.
    QElapsedTimer restoreTimer;
    restoreTimer.start();
    const Status restored = RestoreDatabase(target, database);
    std::printf("\nrestore of the same file (copy, integrity check, swap): %.2f s%s\n",
                restoreTimer.nsecsElapsed() / 1e9, restored ? "" : " — failed");
    QFile::remove(target);
    QFile::remove(RestoreSafetyPath(database));
    QFile::remove(RestoreSafetyPath(small));
    return restored ? 0 : 1;
}
