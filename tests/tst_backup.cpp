/*
 * Tests backup and restore: CopyFileBlocks, ProposedBackupName, SettleDatabase, RestoreDatabase
 * and Database::closeAll. The file tests work in temporary folders with random bytes and compare
 * whole files and folder listings, so a failed call must leave both the target's bytes and the
 * folder's entries as they were. The database tests build a real main database through
 * ProgramFixture and read it through short-lived connections of their own. Restore must keep the
 * replaced file once at RestoreSafetyPath and leave no staging file or journal. The full-drive and
 * read-only cases skip themselves where FolderGuard cannot set them up.
 */
#include "backup/backup.h"
#include "common/jalalidate.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "folderfaults.h"
#include "programfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;

namespace {

// An unreadable or missing file reads as a marker, so it does not compare equal to an empty file.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // QVERIFY and QCOMPARE in a void helper return only from the helper. The failure is still
    // recorded, but the caller continues.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray randomBytes(qsizetype size) {
    // Left uninitialized because every byte is overwritten below.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QStringList entries(const QString &folder) {
    // Hidden entries are listed too, so a leftover hidden file shows up. Sorting by name lets
    // listings taken before and after be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The first column of a query on a file, through a connection of its own.
QStringList query(const QString &file, const QString &sql) {
    QStringList rows;
    // A fixed connection name that is removed after each call, so repeated calls never collide.
    const QString name = QStringLiteral("tst-backup-query");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next())
                    rows << q.value(0).toString();
            } else {
                // A failed query returns its error as a row, so a failed comparison shows why. A
                // file that will not open gives an empty list.
                rows << QStringLiteral("<error> ") + q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList codes(const QString &file) {
    // Codes in row order, read through a separate connection so they reflect the file on disk.
    return query(file, QStringLiteral("SELECT \"Code\" FROM \"IDE\" ORDER BY \"RowOrder\""));
}

// A SQLite file with our tables but not made by us.
void makeForeignDatabase(const QString &path) {
    const QString name = QStringLiteral("tst-backup-foreign");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The same table names as a main database but only a single text column, so restore has to
        // refuse it on content rather than on names.
        for (const char *table : {"IDE", "Answer", "QUS"})
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE \"%1\" (\"Code\" TEXT)").arg(QLatin1String(table))));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void proposedName_data();
    void proposedName();
    void copiesInBlocksOf4048_data();
    void copiesInBlocksOf4048();
    void copyReplacesALongerTarget();
    void failedCopyLeavesTargetAsItWas_data();
    void failedCopyLeavesTargetAsItWas();
    void copyIntoAReadOnlyFolderFails();
    void copyOntoAFullDriveFails();
    void backupOfACrashedDatabaseIsWhole();

    void restoreReplacesTheDatabase();
    void restoreRefusesWhatIsNotAKelvaneDatabase_data();
    void restoreRefusesWhatIsNotAKelvaneDatabase();
    void restoreNeverPlaysTheOldJournalIntoTheRestoredFile_data();
    void restoreNeverPlaysTheOldJournalIntoTheRestoredFile();
    void restoreReplacesADamagedDatabase();
    void stoppedRestoreLeavesTheDatabase();
    void restoreOntoAFullDriveLeavesTheDatabase();

    void closeAllReleasesEveryConnection();
};

void TestBackup::proposedName_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("name");
    // 2 August 2016 is 12 Mordad 1395, written as 1395.5.12. The minutes are padded to two digits
    // but the hour is not, and the evening row's seconds are dropped.
    QTest::newRow("morning") << QDate(2016, 8, 2) << QTime(9, 5)
                             << QStringLiteral("Gardnerدر تاريخ1395.5.12 ساعت)9.05).mdbB");
    QTest::newRow("evening") << QDate(2016, 8, 2) << QTime(21, 40, 59)
                             << QStringLiteral("Gardnerدر تاريخ1395.5.12 ساعت)21.40).mdbB");
    QTest::newRow("midnight, new year")
        << QDate(2024, 3, 20) << QTime(0, 0)
        << QStringLiteral("Gardnerدر تاريخ1403.1.1 ساعت)0.00).mdbB");
}

void TestBackup::proposedName() {
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, name);
    QCOMPARE(ProposedBackupName(JalaliDate(date, 4), BackupClockText(time)), name);
}

void TestBackup::copiesInBlocksOf4048_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blocks");
    // Block counts are the size divided by 4048, rounded up: 4049 bytes take 2. An empty file
    // calls the callback zero times.
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("one block") << 4048 << 1;
    QTest::newRow("three blocks") << 3 * 4048 << 3;
    QTest::newRow("a block and a byte") << 4049 << 2;
}

void TestBackup::copiesInBlocksOf4048() {
    QFETCH(int, size);
    QFETCH(int, blocks);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target.mdbB"));
    const QByteArray bytes = randomBytes(size);
    writeFile(source, bytes);

    QList<qint64> starts;
    const Status status = CopyFileBlocks(source, target, [&](qint64 copied, qint64 total) {
        starts << copied;
        // Returning true lets the copy continue; the result also requires every call to report the
        // source's full size as the total.
        return total == size;
    });
    QVERIFY2(status, qPrintable(status.error()));
    QCOMPARE(starts.size(), blocks);
    for (int i = 0; i < starts.size(); ++i)
        QCOMPARE(starts.at(i), qint64(i) * BackupBlockSize);
    QVERIFY(QFileInfo(target).isFile());
    QCOMPARE(bytesOf(target), bytes);
    // Exactly the two files, with nothing left beside the target.
    QCOMPARE(entries(dir.path()), QStringList({"source", "target.mdbB"}));
}

void TestBackup::copyReplacesALongerTarget() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target"));
    writeFile(source, randomBytes(100));
    // The old target is a hundred times longer, so the copy must cut it down to the source's
    // length.
    writeFile(target, randomBytes(10000));
    QVERIFY(CopyFileBlocks(source, target));
    QCOMPARE(bytesOf(target), bytesOf(source));
}

void TestBackup::failedCopyLeavesTargetAsItWas_data() {
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<bool>("stop");
    QTest::newRow("missing source") << "missing"
                                    << "old.mdbB" << false;
    QTest::newRow("source is a folder") << "folder"
                                        << "old.mdbB" << false;
    QTest::newRow("target is a folder") << "source"
                                        << "folder" << false;
    QTest::newRow("stopped half way") << "source"
                                      << "old.mdbB" << true;
}

void TestBackup::failedCopyLeavesTargetAsItWas() {
    QFETCH(QString, sourceName);
    QFETCH(QString, targetName);
    QFETCH(bool, stop);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    writeFile(dir.filePath(QStringLiteral("source")), randomBytes(5 * 4048));
    const QByteArray old = randomBytes(3000);
    writeFile(dir.filePath(QStringLiteral("old.mdbB")), old);
    // Listed after setup, so the final check catches any file left behind.
    const QStringList before = entries(dir.path());

    // In the stop row, the callback stops when 2 * 4048 bytes are already copied, at the third of
    // five blocks. The other rows never stop and fail on their paths alone.
    const Status status =
        CopyFileBlocks(dir.filePath(sourceName), dir.filePath(targetName),
                       [stop](qint64 copied, qint64) { return !(stop && copied >= 2 * 4048); });
    QVERIFY(!status);
    QVERIFY(!status.error().isEmpty());
    QCOMPARE(bytesOf(dir.filePath(QStringLiteral("old.mdbB"))), old);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    // The folder used as a target must stay empty and must not receive the copy inside it.
    QVERIFY(entries(dir.filePath(QStringLiteral("folder"))).isEmpty());
    QCOMPARE(entries(dir.path()), before);
}

void TestBackup::copyIntoAReadOnlyFolderFails() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray old = randomBytes(3000);
    writeFile(folder + QStringLiteral("/old.mdbB"), old);
    writeFile(dir.filePath(QStringLiteral("source")), randomBytes(9000));
    FolderGuard guard(folder);
    if (!guard.makeReadOnly())
        QSKIP("no way to make a folder read-only for this user");

    // Both a new name and the existing old.mdbB are tried; each must fail and leave the listing
    // and the old bytes unchanged.
    for (const QString &name : {QStringLiteral("new.mdbB"), QStringLiteral("old.mdbB")}) {
        const Status status =
            CopyFileBlocks(dir.filePath(QStringLiteral("source")), folder + '/' + name);
        QVERIFY(!status);
        QVERIFY(!status.error().isEmpty());
    }
    QCOMPARE(entries(folder), QStringList{"old.mdbB"});
    QCOMPARE(bytesOf(folder + QStringLiteral("/old.mdbB")), old);
}

void TestBackup::copyOntoAFullDriveFails() {
    QTemporaryDir dir;
    const QString drive = dir.filePath(QStringLiteral("drive"));
    QVERIFY(QDir().mkpath(drive));
    FolderGuard guard(drive);
    // A 64k drive already holding 8000 bytes cannot take the 300 KiB source.
    if (!guard.mountSmallDrive("64k"))
        QSKIP("a small drive needs a private mount namespace (root)");
    const QByteArray old = randomBytes(8000);
    writeFile(drive + QStringLiteral("/old.mdbB"), old);
    writeFile(dir.filePath(QStringLiteral("source")), randomBytes(300 * 1024));

    const Status status =
        CopyFileBlocks(dir.filePath(QStringLiteral("source")), drive + QStringLiteral("/old.mdbB"));
    QVERIFY(!status);
    // The error must name the target file.
    QVERIFY2(status.error().contains(QStringLiteral("old.mdbB")), qPrintable(status.error()));
    QCOMPARE(entries(drive), QStringList{"old.mdbB"});
    QCOMPARE(bytesOf(drive + QStringLiteral("/old.mdbB")), old);
}

void TestBackup::backupOfACrashedDatabaseIsWhole() {
    ProgramFixture fixture;
    // cutACommitShort reports its own problems through QTest, so a failure there ends this test
    // early.
    fixture.cutACommitShort();
    if (QTest::currentTestFailed())
        return;
    const QString database = fixture.mainDatabase();
    const QString naive = fixture.path() + QStringLiteral("/naive.mdbB");
    const QString backup = fixture.path() + QStringLiteral("/backup.mdbB");
    // The fault this guards against: the file alone, copied as it lies, is not the database.
    QVERIFY(QFile::copy(database, naive));
    QVERIFY(!Database::examine(schema::FileKind::Main, naive) ||
            query(naive, QStringLiteral("SELECT count(*) FROM IDE WHERE FName = 'b'")) !=
                QStringList{"0"});

    // Settling must leave no journal, so the plain block copy that follows holds the whole
    // database.
    const Status settled = SettleDatabase(database);
    QVERIFY2(settled, qPrintable(settled.error()));
    QVERIFY(!QFileInfo::exists(database + QStringLiteral("-journal")));
    QVERIFY(CopyFileBlocks(database, backup));
    const Status examined = Database::examine(schema::FileKind::Main, backup);
    QVERIFY2(examined, qPrintable(examined.error()));
    // The backup opens as a main database and holds 300 rows whose FName is 200 'a' characters.
    QCOMPARE(
        query(backup,
              QStringLiteral("SELECT count(*) FROM IDE WHERE FName = '%1'").arg(QString(200, 'a'))),
        QStringList{"300"});
    // Byte for byte the same as the settled database.
    QCOMPARE(bytesOf(backup), bytesOf(database));
}

void TestBackup::restoreReplacesTheDatabase() {
    ProgramFixture fixture;
    fixture.addTestTaker(QStringLiteral("1"));
    fixture.addTestTaker(QStringLiteral("2"));
    const QString database = fixture.mainDatabase();
    const QString backup = fixture.path() + QStringLiteral("/Back.mdbB");
    // Taken while the database holds codes 1 and 2.
    QVERIFY(CopyFileBlocks(database, backup));
    fixture.exec(QStringLiteral("DELETE FROM \"IDE\" WHERE \"Code\" = '2'"));
    // Rows 3 to 199, with 300-character names and committed together, make the database larger
    // than the backup, so restore must also shrink the file.
    fixture.exec(QStringLiteral("BEGIN"));
    for (int i = 3; i < 200; ++i) // the database grows past the backup's length
        fixture.addTestTaker(QString::number(i), {{QStringLiteral("FName"), QString(300, 'x')}});
    fixture.exec(QStringLiteral("COMMIT"));
    fixture.reconnect();
    const QByteArray replaced = bytesOf(database);
    QVERIFY(replaced.size() > QFileInfo(backup).size());

    // Restore makes the database a byte copy of the backup: code 2, deleted after the backup,
    // comes back, and rows 3 to 199 are gone.
    const Status status = RestoreDatabase(backup, database);
    QVERIFY2(status, qPrintable(status.error()));
    QCOMPARE(bytesOf(database), bytesOf(backup));
    QCOMPARE(codes(database), QStringList({"1", "2"}));
    // The replaced file is kept once beside it; nothing else is left.
    QCOMPARE(bytesOf(RestoreSafetyPath(database)), replaced);
    QVERIFY(!QFileInfo::exists(RestoreStagingPath(database)));
    QVERIFY(!QFileInfo::exists(database + QStringLiteral("-journal")));

    // A second restore replaces the safety copy with the file it replaces now.
    QVERIFY(RestoreDatabase(backup, database));
    QCOMPARE(bytesOf(RestoreSafetyPath(database)), bytesOf(backup));
}

void TestBackup::restoreRefusesWhatIsNotAKelvaneDatabase_data() {
    QTest::addColumn<QString>("kind");
    // Each kind puts a file or folder at the chosen path that restore must refuse; the missing
    // kind writes nothing.
    for (const char *kind : {"missing", "empty", "folder", "text", "cut at a page", "cut mid-page",
                             "damaged page", "another program's database", "settings file"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestBackup::restoreRefusesWhatIsNotAKelvaneDatabase() {
    QFETCH(QString, kind);
    ProgramFixture fixture;
    fixture.exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 100; ++i)
        fixture.addTestTaker(QString::number(i), {{QStringLiteral("FName"), QString(100, 'n')}});
    fixture.exec(QStringLiteral("COMMIT"));
    fixture.reconnect();
    const QString database = fixture.mainDatabase();
    const QString source = fixture.path() + QStringLiteral("/chosen.mdbB");
    QByteArray whole = bytesOf(database);
    // More than eight 4096-byte pages, so the cut at four pages falls inside the file. The damage
    // also lands inside it: 2000 random bytes written 10 bytes past 5 * 4096, without changing the
    // file's length.
    QVERIFY(whole.size() > 8 * 4096);
    if (kind == "empty")
        writeFile(source, QByteArray());
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(source));
    else if (kind == "text")
        writeFile(source, QByteArray("Gardner backup\r\n").repeated(500));
    else if (kind == "cut at a page")
        writeFile(source, whole.left(4 * 4096));
    else if (kind == "cut mid-page")
        writeFile(source, whole.left(whole.size() - 1000));
    else if (kind == "damaged page")
        writeFile(source, whole.replace(5 * 4096 + 10, 2000, randomBytes(2000)));
    else if (kind == "another program's database")
        makeForeignDatabase(source);
    else if (kind == "settings file")
        QVERIFY(QFile::copy(fixture.settingsDatabase(), source));
    // Taken after the source exists, so the checks below catch any change to the database and any
    // new file in the folder.
    const QByteArray before = bytesOf(database);
    const QStringList folderBefore = entries(fixture.path());

    const Status status = RestoreDatabase(source, database);
    QVERIFY(!status);
    QVERIFY(!status.error().isEmpty());
    QCOMPARE(bytesOf(database), before);
    QCOMPARE(entries(fixture.path()), folderBefore);
    // The hundred test-takers still read back.
    QCOMPARE(codes(database).size(), 100);
}

void TestBackup::restoreNeverPlaysTheOldJournalIntoTheRestoredFile_data() {
    QTest::addColumn<bool>("databaseDeleted");
    QTest::newRow("journal beside the database") << false;
    QTest::newRow("database deleted, journal left") << true;
}

void TestBackup::restoreNeverPlaysTheOldJournalIntoTheRestoredFile() {
    QFETCH(bool, databaseDeleted);
    ProgramFixture fixture;
    fixture.addTestTaker(QStringLiteral("kept"));
    const QString database = fixture.mainDatabase();
    const QString backup = fixture.path() + QStringLiteral("/backup.mdbB");
    QVERIFY(CopyFileBlocks(database, backup));
    // The database now holds a commit cut short by a crash, its journal beside it.
    fixture.cutACommitShort();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFileInfo::exists(database + QStringLiteral("-journal")));
    // Also covers a database already gone while its journal remains.
    if (databaseDeleted)
        QVERIFY(QFile::remove(database));

    const Status status = RestoreDatabase(backup, database);
    QVERIFY2(status, qPrintable(status.error()));
    // No journal may remain beside the restored file, and the restored bytes must equal the
    // backup's exactly.
    QVERIFY(!QFileInfo::exists(database + QStringLiteral("-journal")));
    QCOMPARE(bytesOf(database), bytesOf(backup));
    QVERIFY(Database::examine(schema::FileKind::Main, database));
    QCOMPARE(codes(database), QStringList{"kept"});
    const QString safety = RestoreSafetyPath(database);
    QVERIFY(!QFileInfo::exists(safety + QStringLiteral("-journal")));
    // With the database deleted there was nothing to keep, so no safety copy exists.
    if (databaseDeleted) {
        QVERIFY(!QFileInfo::exists(safety));
        return;
    }
    // The replaced file was rolled back before it was kept: whole, without the cut commit.
    QVERIFY(Database::examine(schema::FileKind::Main, safety));
    QCOMPARE(
        query(safety,
              QStringLiteral("SELECT count(*) FROM IDE WHERE FName = '%1'").arg(QString(200, 'a'))),
        QStringList{"300"});
}

void TestBackup::restoreReplacesADamagedDatabase() {
    ProgramFixture fixture;
    fixture.addTestTaker(QStringLiteral("7"));
    const QString database = fixture.mainDatabase();
    const QString backup = fixture.path() + QStringLiteral("/backup.mdbB");
    QVERIFY(CopyFileBlocks(database, backup));
    fixture.reconnect();
    // The database is overwritten with 20000 random bytes. Restore must still succeed and keep
    // exactly those bytes as the safety copy.
    const QByteArray garbage = randomBytes(20000);
    writeFile(database, garbage);

    const Status status = RestoreDatabase(backup, database);
    QVERIFY2(status, qPrintable(status.error()));
    QCOMPARE(codes(database), QStringList{"7"});
    QCOMPARE(bytesOf(RestoreSafetyPath(database)), garbage);
}

void TestBackup::stoppedRestoreLeavesTheDatabase() {
    ProgramFixture fixture;
    fixture.exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 50; ++i)
        fixture.addTestTaker(QString::number(i), {{QStringLiteral("FName"), QString(300, 's')}});
    fixture.exec(QStringLiteral("COMMIT"));
    const QString database = fixture.mainDatabase();
    const QString backup = fixture.path() + QStringLiteral("/backup.mdbB");
    QVERIFY(CopyFileBlocks(database, backup));
    // Deleting every row makes the database differ from the backup, so any partial restore would
    // show in its bytes.
    fixture.exec(QStringLiteral("DELETE FROM \"IDE\""));
    fixture.reconnect();
    const QByteArray before = bytesOf(database);
    const QStringList folderBefore = entries(fixture.path());

    // Stops once three blocks are copied. Restore reports failure and must leave the database
    // bytes and the folder listing as they were.
    QVERIFY(!RestoreDatabase(backup, database,
                             [](qint64 copied, qint64) { return copied < 3 * 4048; }));
    QCOMPARE(bytesOf(database), before);
    QCOMPARE(entries(fixture.path()), folderBefore);
}

void TestBackup::restoreOntoAFullDriveLeavesTheDatabase() {
    ProgramFixture fixture;
    fixture.exec(QStringLiteral("BEGIN"));
    // 400 rows with 500-character names make the backup larger than the 160k drive.
    for (int i = 1; i <= 400; ++i)
        fixture.addTestTaker(QString::number(i), {{QStringLiteral("FName"), QString(500, 'f')}});
    fixture.exec(QStringLiteral("COMMIT"));
    const QString backup = fixture.path() + QStringLiteral("/backup.mdbB");
    QVERIFY(CopyFileBlocks(fixture.mainDatabase(), backup));
    const QString drive = fixture.path() + QStringLiteral("/drive");
    QVERIFY(QDir().mkpath(drive));
    FolderGuard guard(drive);
    if (!guard.mountSmallDrive("160k"))
        QSKIP("a small drive needs a private mount namespace (root)");
    const QString database = drive + QStringLiteral("/DBKelvane.mdb");
    // A fresh main database on the small drive is the file that restore tries to replace.
    QVERIFY(Database::prepare(schema::FileKind::Main, database));
    QVERIFY(QFileInfo(backup).size() > 160 * 1024);
    const QByteArray before = bytesOf(database);

    const Status status = RestoreDatabase(backup, database);
    QVERIFY(!status);
    QCOMPARE(bytesOf(database), before);
    // Only the database remains: no staging or safety file is left on the full drive.
    QCOMPARE(entries(drive), QStringList{"DBKelvane.mdb"});
}

void TestBackup::closeAllReleasesEveryConnection() {
    ProgramFixture fixture;
    fixture.addTestTaker(QStringLiteral("1"));
    // Opened before closeAll and kept alive across it, to check how a control behaves after its
    // connection is closed.
    auto lingering = std::make_unique<DataControl>(fixture.mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(lingering->open());
    QCOMPARE(lingering->rowCount(), 1);
    // The name is noted to check that the next control does not reuse it.
    const QString oldName = lingering->connectionName();

    Database::closeAll();
    QVERIFY(!Database::connection(oldName).isOpen());
    // A control left open fails cleanly from now on.
    QVERIFY(!lingering->refresh());

    DataControl fresh(fixture.mainDatabase(), QStringLiteral("IDE"));
    QVERIFY(fresh.open());
    // A control opened after closeAll gets a new connection name.
    QVERIFY(fresh.connectionName() != oldName);
    lingering.reset(); // releasing an old name leaves the new connection alone
    QVERIFY(fresh.refresh());
    QCOMPARE(fresh.rowCount(), 1);
    QCOMPARE(fresh.field(QStringLiteral("Code")), QStringLiteral("1"));
}

// A hand-written main instead of QTEST_MAIN, so that enterPrivateMounts runs before the
// application object exists.
int main(int argc, char *argv[]) {
    // Before any thread starts.
    enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
