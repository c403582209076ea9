/*
 * Tests how Database::prepareAll and the program's connections treat a program folder. A fresh
 * folder gets both files with the 80 statements, one empty settings row, the schema's application
 * id and version, a persist journal and full sync. Text, empty or cut-short files, another
 * program's database, and a folder in place of the file are all refused and left as they were. A
 * commit cut short is rolled back at the next start, but a journal whose database was deleted is
 * not played into the new file. Each test builds its own ProgramFixture; those built with false
 * write their files before calling prepareAll themselves.
 */
#include "data/database.h"
#include "data/schema.h"
#include "programfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using namespace kelvane;

namespace {
// Hashes the whole file with SHA-256, so a test can show that prepareAll changed not one byte of
// it.
QByteArray digest(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartCreatesBothFiles() {
        ProgramFixture fixture;
        QCOMPARE(fixture.count(QStringLiteral("QUS")), 80);
        QStringList ids;
        for (int n = 1; n <= 80; ++n)
            ids << QString::number(n);
        // The IDs are compared as strings and in stored order, so statements 1 to 80 must sit in
        // RowOrder without gaps or reordering.
        QCOMPARE(fixture.column(QStringLiteral("SELECT ID FROM QUS ORDER BY RowOrder")), ids);
        // Eighty distinct non-empty texts means every statement has text and no two repeat.
        QCOMPARE(fixture.value(QStringLiteral("SELECT count(DISTINCT QU) FROM QUS WHERE QU <> ''")),
                 QStringLiteral("80"));
        QCOMPARE(fixture.count(QStringLiteral("IDE")), 0);
        QCOMPARE(fixture.count(QStringLiteral("Answer")), 0);

        // One settings row: empty particulars, logo flag not ticked.
        QCOMPARE(fixture.count(QStringLiteral("Theme"), true), 1);
        // All eight particulars are joined into one string, so any field that is not empty would
        // make the result differ from "".
        QCOMPARE(fixture.value(
                     QStringLiteral(
                         "SELECT Name || Adress || T1 || T2 || T3 || T4 || T5 || T6 FROM Theme"),
                     {}, true),
                 QString(""));
        QCOMPARE(fixture.value(QStringLiteral("SELECT Check1 FROM Theme"), {}, true),
                 QStringLiteral("0"));

        // The settings flag switches the query to Theme.skn, so both files must carry the same
        // application id and user version.
        for (bool settings : {false, true}) {
            QCOMPARE(fixture.value(QStringLiteral("PRAGMA application_id"), {}, settings).toInt(),
                     schema::ApplicationId);
            QCOMPARE(fixture.value(QStringLiteral("PRAGMA user_version"), {}, settings).toInt(),
                     schema::Version);
        }
        // The program's own connections: a rollback journal (never WAL) and full sync.
        QString connection;
        QVERIFY(Database::acquire(fixture.mainDatabase(), &connection));
        {
            QSqlQuery query(Database::connection(connection));
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
            // In SQLite, "persist" keeps the rollback journal file after each commit, and
            // synchronous 2 is FULL.
            QCOMPARE(query.value(0).toString(), QStringLiteral("persist"));
            QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous")) && query.next());
            QCOMPARE(query.value(0).toInt(), 2);
        }
        Database::release(connection);

        // Exactly the fields of each table, all text, plus the stored-order key.
        const QStringList answerColumns =
            fixture.column(QStringLiteral("SELECT name FROM pragma_table_info('Answer')"));
        QCOMPARE(answerColumns, QStringList{schema::OrderKey} + schema::answerFields());
        QCOMPARE(fixture.column(QStringLiteral("SELECT name FROM pragma_table_info('IDE')")),
                 QStringList{schema::OrderKey} + schema::ideFields());
        // The columns are the order key plus the schema's fields, so exactly one column that is
        // not TEXT allows only one field outside text.
        QCOMPARE(fixture.value(QStringLiteral(
                     "SELECT count(*) FROM pragma_table_info('IDE') WHERE type <> 'TEXT'")),
                 QStringLiteral("1"));
        // After a first start, no ".new" file and no journal of one remain next to the database.
        QVERIFY(!QFile::exists(fixture.mainDatabase() + QStringLiteral(".new")));
        QVERIFY(!QFile::exists(fixture.mainDatabase() + QStringLiteral(".new-journal")));
    }

    void foreignFilesAreRefusedAndLeftUntouched_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a database at all\n");
        QTest::newRow("empty file") << QByteArray();
        // Eighteen bytes: the SQLite header's opening string plus two more bytes, far short of a
        // whole header.
        QTest::newRow("truncated sqlite header") << QByteArray("SQLite format 3\0\x10\x00", 18);
    }
    void foreignFilesAreRefusedAndLeftUntouched() {
        QFETCH(QByteArray, content);
        ProgramFixture fixture(false);
        QFile file(fixture.mainDatabase());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // Status tests false on failure, and its message must name the file and carry the
        // program's wording for a file that did not open.
        const Status status = Database::prepareAll(fixture.path());
        QVERIFY(!status);
        QVERIFY2(status.error().contains(QStringLiteral("DBKelvane.mdb")),
                 qPrintable(status.error()));
        QVERIFY(status.error().contains(QStringLiteral("باز نشد")));
        QFile reread(fixture.mainDatabase());
        QVERIFY(reread.open(QIODevice::ReadOnly));
        // The refused file must keep exactly the bytes written, including the empty one.
        QCOMPARE(reread.readAll(), content);
    }

    void anotherProgramsDatabaseIsRefused() {
        ProgramFixture fixture(false);
        {
            // The scope closes the connection before removeDatabase. Otherwise Qt would report the
            // "other" connection as still in use.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(fixture.settingsDatabase());
            QVERIFY(db.open());
            QSqlQuery(QStringLiteral("CREATE TABLE Theme (Name TEXT)"), db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QByteArray before = digest(fixture.settingsDatabase());
        const Status status = Database::prepareAll(fixture.path());
        QVERIFY(!status);
        QVERIFY2(status.error().contains(QStringLiteral("Theme.skn")), qPrintable(status.error()));
        QCOMPARE(digest(fixture.settingsDatabase()), before);
    }

    void aFolderInPlaceOfTheFileIsRefused() {
        ProgramFixture fixture(false);
        // The database path is made a directory. The refusal must leave that directory in place.
        QVERIFY(QDir().mkpath(fixture.mainDatabase()));
        QVERIFY(!Database::prepareAll(fixture.path()));
        QVERIFY(QFileInfo(fixture.mainDatabase()).isDir());
    }

    void aWriteCutShortIsRolledBackAtTheNextStart() {
        ProgramFixture fixture;
        fixture.cutACommitShort();
        const QString database = fixture.mainDatabase();

        // Starting must succeed on the file as the cut commit left it, with no error.
        const Status status = Database::prepareAll(fixture.path());
        QVERIFY2(status, qPrintable(status.error()));
        // Read through a connection of its own: the fixture's still holds the replaced file.
        QString connection;
        QVERIFY(Database::acquire(database, &connection));
        {
            QSqlQuery query(Database::connection(connection));
            QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM IDE WHERE FName = '%1'")
                                   .arg(QString(200, 'a'))) &&
                    query.next());
            // Three hundred rows with the 200-character name is what must remain once the cut
            // write is undone.
            QCOMPARE(query.value(0).toInt(), 300);
        }
        Database::release(connection);
    }

    void anOrphanedJournalIsNotPlayedIntoANewFile() {
        ProgramFixture fixture;
        fixture.cutACommitShort();
        // The crashed file was deleted by hand; its journal stayed.
        QVERIFY(QFile::remove(fixture.mainDatabase()));
        // With no database file, the start creates a new one. The integrity check and the 80
        // statements show that the stray journal was not applied to it.
        const Status status = Database::prepareAll(fixture.path());
        QVERIFY2(status, qPrintable(status.error()));
        QString connection;
        QVERIFY(Database::acquire(fixture.mainDatabase(), &connection));
        {
            QSqlQuery query(Database::connection(connection));
            QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM QUS")) && query.next());
            QCOMPARE(query.value(0).toInt(), 80);
        }
        Database::release(connection);
    }

    void existingDatabasesAreKeptAsTheyAre() {
        ProgramFixture fixture;
        fixture.addTestTaker(QStringLiteral("1"));
        // The digests before and after prepareAll show it writes nothing to a database that
        // already exists. The count shows the test-taker is still there.
        const QByteArray before = digest(fixture.mainDatabase());
        QVERIFY(Database::prepareAll(fixture.path()));
        QCOMPARE(digest(fixture.mainDatabase()), before);
        QCOMPARE(fixture.count(QStringLiteral("IDE")), 1);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
