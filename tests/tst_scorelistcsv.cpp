/*
 * Checks the score-list CSV export. It covers how a single value is quoted or given an apostrophe,
 * and that a written list starts with a UTF-8 byte-order mark and parses back into fourteen-field
 * records. It also checks that a long source is read and reported in blocks of at most 1000 rows,
 * with cancellation honoured, and that a failed or cancelled save leaves no file behind. Output
 * goes to an in-memory buffer or a temporary folder and is parsed back with documents::csvRecords,
 * so most expectations are those of a round trip.
 */
#include "documents.h"
#include "memorysource.h"
#include "report/layouts.h"
#include "report/scorelistcsv.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;
using namespace kelvane::report;

namespace {

// One source row keyed by column name. Only code, group and age vary; the other columns are fixed
// so the first data record can be checked cell by cell. The age defaults to an empty string.
QMap<QString, QString> row(const QString &code, const QString &group, const QString &age = {}) {
    return {{QStringLiteral("Code"), code},
            {QStringLiteral("Group"), group},
            {QStringLiteral("Sen"), age},
            {QStringLiteral("Jens"), QStringLiteral("زن")},
            {QStringLiteral("Taahol"), QString()},
            {QStringLiteral("zabani"), QStringLiteral("37")},
            {QStringLiteral("tabeatgara"), QStringLiteral("50")}};
}

} // namespace

class TestScoreListCsv : public QObject {
    Q_OBJECT

private slots:
    void fieldQuoting_data();
    void fieldQuoting();
    void listReadsBack();
    void longListStreamsInChunks();
    void failuresLeaveNoFile();
};

// Each row pairs a value with the exact text field() must return. A comma, quote or line end wraps
// the value in double quotes, with inner quotes doubled. A leading =, @, or a sign before
// non-numeric text gets an apostrophe, while a signed number such as -5 or +12.5 is left as it is.
void TestScoreListCsv::fieldQuoting_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "17"
                           << "17";
    QTest::newRow("persian") << "گروه الف"
                             << "گروه الف";
    QTest::newRow("comma") << "الف، ب,ج"
                           << "\"الف، ب,ج\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("line end") << "a\r\nb"
                              << "\"a\r\nb\"";
    QTest::newRow("empty") << ""
                           << "";
    // Both rules apply here: the apostrophe goes before the =, and the inner quotes force wrapping
    // and are doubled.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("at sign") << "@SUM(A1)"
                             << "'@SUM(A1)";
    QTest::newRow("negative number stays") << "-5"
                                           << "-5";
    QTest::newRow("signed number stays") << "+12.5"
                                         << "+12.5";
    QTest::newRow("minus text") << "-x"
                                << "'-x";
}

void TestScoreListCsv::fieldQuoting() {
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(scorelistcsv::field(value), written);
}

// The group holds quotes and a comma, so it only survives if field() quoting and csvRecords
// unquoting agree.
void TestScoreListCsv::listReadsBack() {
    const QString group = QStringLiteral("گروه \"ويژه\", نوجوانان");
    MemorySource source({row(QStringLiteral("17"), group, QStringLiteral("27")),
                         row(QStringLiteral("3"), QStringLiteral("ب")),
                         row(QStringLiteral("x"), QStringLiteral("=1+1"))});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(scorelistcsv::write(source, &buffer));
    // The three-byte UTF-8 byte-order mark is cut off with mid(3) before parsing, or the first
    // caption would not compare equal.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    const QList<QStringList> records = documents::csvRecords(text);
    // One caption row plus the three source rows.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0), scoreListCaptions());
    // Column 0 is a running number from 1, not the source's Code. The columns the row leaves unset
    // come back empty, and tabeatgara lands last, at index 13.
    QCOMPARE(records.at(1),
             QStringList({"1", "17", group, "27", "زن", "", "37", "", "", "", "", "", "", "50"}));
    QCOMPARE(records.at(2).mid(0, 3), QStringList({"2", "3", "ب"}));
    // The =1+1 group comes back with its apostrophe, so parsing does not undo the guard.
    QCOMPARE(records.at(3).mid(0, 3), QStringList({"3", "x", "'=1+1"}));
    // Every record, the caption row included, has 14 fields.
    for (const QStringList &record : records)
        QCOMPARE(record.size(), 14);
}

// With 2500 rows the source is asked for at most 1000 at a time. The callback sees the running
// count after each block: 1000, 2000, then the 500-row remainder as 2500. Returning true
// continues.
void TestScoreListCsv::longListStreamsInChunks() {
    MemorySource source = MemorySource::generated(2500);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVector<qint64> progress;
    QVERIFY(scorelistcsv::write(source, &buffer, [&](qint64 done, qint64 total) {
        progress << done;
        return total == 2500;
    }));
    QVERIFY(source.largestRead <= 1000);
    QCOMPARE(progress, QVector<qint64>({1000, 2000, 2500}));
    const QList<QStringList> records = documents::csvRecords(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(records.size(), 2501);
    QCOMPARE(records.at(2500).mid(0, 2), QStringList({"2500", "Code2500"}));

    // Stopped half way: says so and writes no more.
    MemorySource again = MemorySource::generated(2500);
    QBuffer stopped;
    QVERIFY(stopped.open(QIODevice::WriteOnly));
    bool cancelled = false;
    // The callback returns false when called with 1000. write still returns true but sets
    // cancelled, and the buffer holds the caption row plus exactly the first 1000 rows.
    QVERIFY(scorelistcsv::write(
        again, &stopped, [](qint64 done, qint64) { return done < 1000; }, &cancelled));
    QVERIFY(cancelled);
    QCOMPARE(documents::csvRecords(QString::fromUtf8(stopped.data().mid(3))).size(), 1001);
}

void TestScoreListCsv::failuresLeaveNoFile() {
    QTemporaryDir folder;
    MemorySource source = MemorySource::generated(3);
    // The missing subfolder is not created, so the save fails with a non-empty error and converts
    // to false.
    const Status missingFolder =
        scorelistcsv::save(source, folder.filePath(QStringLiteral("missing/list.csv")));
    QVERIFY(!missingFolder);
    QVERIFY(!missingFolder.error().isEmpty());

    // The source's read failure text must come through save unchanged, and list.csv must not exist
    // afterwards.
    source.failure = QStringLiteral("disk I/O error");
    const QString path = folder.filePath(QStringLiteral("list.csv"));
    const Status unreadable = scorelistcsv::save(source, path);
    QCOMPARE(unreadable.error(), QStringLiteral("disk I/O error"));
    QVERIFY(!QFile::exists(path));

    source.failure.clear();
    bool cancelled = false;
    // A cancelled save returns true yet leaves no file. The plain save that follows creates it, so
    // the earlier absence is not a path problem.
    QVERIFY(scorelistcsv::save(
        source, path, [](qint64, qint64) { return false; }, &cancelled));
    QVERIFY(cancelled);
    QVERIFY(!QFile::exists(path));
    QVERIFY(scorelistcsv::save(source, path));
    QVERIFY(QFile::exists(path));
}

// No widgets are needed, so the runner has no GUI.
QTEST_GUILESS_MAIN(TestScoreListCsv)
#include "tst_scorelistcsv.moc"
