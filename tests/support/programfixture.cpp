/*
 * Sets up a throwaway program folder in a temporary directory and gives tests raw SQLite access to
 * the two database files in it. The constructor points ProgramFolder there and, when asked, lets
 * Database::prepareAll create the files. Connections open lazily under names unique to each
 * fixture, and reconnect, also run by the destructor, closes and removes them. exec, column and
 * value prepare each statement and bind values by position; the row helpers build INSERTs from
 * field names; failWrites, allowWrites and cutACommitShort stage write failures and an interrupted
 * commit.
 */
#include "programfixture.h"

#include "common/questionnaire.h"

#include "data/database.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// Counts the fixtures made in this process, so each fixture's connection names differ from every
// other fixture's.
int fixtureSerial = 0;
}

ProgramFixture::ProgramFixture(bool createDatabases) {
    kelvane::ProgramFolder::setPath(m_dir.path());
    ++fixtureSerial;
    m_mainConnection = QStringLiteral("fixture-main-%1").arg(fixtureSerial);
    m_settingsConnection = QStringLiteral("fixture-settings-%1").arg(fixtureSerial);
    if (createDatabases) {
        const kelvane::Status status = kelvane::Database::prepareAll(m_dir.path());
        if (!status)
            qFatal("cannot create the databases: %s", qPrintable(status.error()));
    }
}

ProgramFixture::~ProgramFixture() {
    reconnect();
}

void ProgramFixture::reconnect() {
    // database(name, false) fetches the handle without opening it; it is closed before
    // removeDatabase drops the name.
    for (const QString &name : {m_mainConnection, m_settingsConnection}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QString ProgramFixture::mainDatabase() const {
    return m_dir.filePath(QStringLiteral("DBKelvane.mdb"));
}
QString ProgramFixture::settingsDatabase() const {
    return m_dir.filePath(QStringLiteral("Theme.skn"));
}

QSqlDatabase ProgramFixture::connection(bool settings) {
    const QString name = settings ? m_settingsConnection : m_mainConnection;
    // Opened once per name and reused until reconnect removes it.
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(settings ? settingsDatabase() : mainDatabase());
        // A locked file makes a statement wait up to 3000 ms instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            qFatal("fixture cannot open the database");
    }
    return QSqlDatabase::database(name);
}

void ProgramFixture::exec(const QString &sql, const QVariantList &values, bool settings) {
    QSqlQuery query(connection(settings));
    query.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    // QFAIL returns from this function only; the caller carries on unless it checks the test's
    // state.
    if (!query.exec())
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, query.lastError().text())));
}

QStringList ProgramFixture::column(const QString &sql, const QVariantList &values, bool settings) {
    QSqlQuery query(connection(settings));
    query.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    QStringList result;
    // A failing query only warns and gives an empty list, which value() then turns into an empty
    // string.
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return result;
    }
    while (query.next())
        result << query.value(0).toString();
    return result;
}

QString ProgramFixture::value(const QString &sql, const QVariantList &values, bool settings) {
    const QStringList rows = column(sql, values, settings);
    return rows.isEmpty() ? QString() : rows.first();
}

void ProgramFixture::addTestTaker(const QString &code, const QMap<QString, QString> &fields) {
    // Column names are double-quoted; with an empty map only Code is inserted.
    QStringList names{QStringLiteral("\"Code\"")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{code};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << (it.value().isNull() ? QStringLiteral("") : it.value());
    }
    exec(QStringLiteral("INSERT INTO \"IDE\" (%1) VALUES (%2)")
             .arg(names.join(','), marks.join(',')),
         values);
}

void ProgramFixture::addAnswers(const QString &code, const QStringList &answers) {
    QStringList names{QStringLiteral("\"Code\"")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{code};
    // Answers past StatementCount are dropped; the columns are named by question number, "1", "2"
    // and so on.
    for (int i = 0; i < answers.size() && i < kelvane::questionnaire::StatementCount; ++i) {
        names << QStringLiteral("\"%1\"").arg(i + 1);
        marks << QStringLiteral("?");
        values << (answers.at(i).isNull() ? QStringLiteral("") : answers.at(i)); // never NULL
    }
    exec(QStringLiteral("INSERT INTO \"Answer\" (%1) VALUES (%2)")
             .arg(names.join(','), marks.join(',')),
         values);
}

QStringList ProgramFixture::answers(const QString &code) {
    QStringList fields;
    for (int n = 1; n <= kelvane::questionnaire::StatementCount; ++n)
        fields << QStringLiteral("\"%1\"").arg(n);
    QSqlQuery query(connection(false));
    // When a code has several rows, ORDER BY RowOrder picks the first; with none, the list stays
    // empty.
    query.prepare(
        QStringLiteral("SELECT %1 FROM \"Answer\" WHERE \"Code\" = ? ORDER BY \"RowOrder\"")
            .arg(fields.join(',')));
    query.bindValue(0, code);
    QStringList result;
    if (query.exec() && query.next()) {
        for (int i = 0; i < kelvane::questionnaire::StatementCount; ++i)
            result << query.value(i).toString();
    }
    return result;
}

int ProgramFixture::count(const QString &table, bool settings) {
    // A failed query gives "", which toInt reads as 0.
    return value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table), {}, settings).toInt();
}

void ProgramFixture::failWrites(const QString &table, const QString &operation,
                                const QString &error) {
    // The trigger is named fail_<table>_<operation>, the same name allowWrites drops. Table
    // "Theme" is taken to live in the settings file.
    exec(QStringLiteral("CREATE TRIGGER \"fail_%1_%2\" BEFORE %2 ON \"%1\" BEGIN SELECT "
                        "RAISE(ABORT, '%3'); END")
             .arg(table, operation, error),
         {}, table == QLatin1String("Theme"));
}

void ProgramFixture::allowWrites(const QString &table, const QString &operation) {
    exec(QStringLiteral("DROP TRIGGER IF EXISTS \"fail_%1_%2\"").arg(table, operation), {},
         table == QLatin1String("Theme"));
}

// 300 rows of 200 characters spread the table over many pages, so the later UPDATE cannot fit in a
// two-page cache.
void ProgramFixture::cutACommitShort() {
    exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 300; ++i)
        addTestTaker(QString::number(i), {{QStringLiteral("FName"), QString(200, 'a')}});
    exec(QStringLiteral("COMMIT"));
    const QString database = mainDatabase();
    const QString journal = database + QStringLiteral("-journal");
    const QString crashed = m_dir.filePath(QStringLiteral("crashed"));
    QVERIFY(QDir().mkpath(crashed));
    // The fixture's own connections are closed first, so they hold nothing open on the file while
    // it is cut and replaced.
    reconnect();
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cut"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // PERSIST keeps the journal file after a transaction, and a two-page cache forces the
        // UPDATE to spill changed pages into the database file while the journal holds the
        // originals. Copying both while the transaction is open captures that half-written state.
        for (const char *statement :
             {"PRAGMA journal_mode = PERSIST", "PRAGMA synchronous = FULL", "PRAGMA cache_size = 2",
              "BEGIN IMMEDIATE", "UPDATE IDE SET FName = 'b'"})
            QVERIFY2(query.exec(QString::fromLatin1(statement)), statement);
        QVERIFY(QFile::copy(database, crashed + QStringLiteral("/db")));
        QVERIFY(QFile::copy(journal, crashed + QStringLiteral("/journal")));
        QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
        // The query is released before close, so removeDatabase finds no query still using the
        // connection.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cut"));
    // The rolled-back files are swapped for the copies, so the next opener finds the database
    // together with a complete journal beside it.
    for (const QString &file : {database, journal})
        QVERIFY(QFile::remove(file));
    QVERIFY(QFile::copy(crashed + QStringLiteral("/db"), database));
    QVERIFY(QFile::copy(crashed + QStringLiteral("/journal"), journal));
    QDir(crashed).removeRecursively();
}

void ProgramFixture::installSkins(const QString &current) {
    // With KELVANE_SKIN_SOURCE unset or empty, only the skin folder and skin.txt are made.
    const QString source = qEnvironmentVariable("KELVANE_SKIN_SOURCE");
    QDir().mkpath(m_dir.filePath(QStringLiteral("skin")));
    if (!source.isEmpty()) {
        for (const QString &name : QDir(source).entryList({QStringLiteral("*.skn")}, QDir::Files))
            QFile::copy(source + QLatin1Char('/') + name,
                        m_dir.filePath(QStringLiteral("skin/") + name));
    }
    QFile list(m_dir.filePath(QStringLiteral("skin/skin.txt")));
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        list.write(current.toUtf8() + "\r\n");
}

QString makePackageInstall(const QString &root) {
    const QString binaries = QDir(root).filePath(QStringLiteral("usr/bin"));
    // KELVANE_SKIN_FOLDER_FROM_BINARIES is a path relative to the bin folder; cleanPath resolves
    // any ".." in it before mkpath.
    const QString skins = QDir::cleanPath(binaries + QLatin1Char('/') +
                                          QStringLiteral(KELVANE_SKIN_FOLDER_FROM_BINARIES));
    if (!QDir().mkpath(binaries) || !QDir().mkpath(skins))
        qFatal("cannot lay out a package install in %s", qPrintable(root));
    return binaries;
}
