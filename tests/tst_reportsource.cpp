/*
 * Tests TableSource, which reads rows of a program database table, optionally filtered on one
 * field's value, in runs given by a first row and a count, each row a QStringList ordered like the
 * requested fields. A fresh ProgramFixture database is made before each test function and dropped
 * after it. The tests cover runs read in any order, snapshots taken from a DataControl window, and
 * failures that must be reported as failures.
 */
#include "data/datacontrol.h"
#include "programfixture.h"
#include "report/reportsource.h"

#include <QTest>

using namespace kelvane;
using namespace kelvane::report;

namespace {

// First field of each row; value(0) gives an empty string for an empty row.
QStringList codes(const QVector<QStringList> &rows) {
    QStringList result;
    for (const QStringList &row : rows)
        result << row.value(0);
    return result;
}

} // namespace

class TestReportSource : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture = std::make_unique<ProgramFixture>(); }
    void cleanup() { fixture.reset(); }

    // Stored order, read in runs from any place: the same rows as one read, whether the runs
    // follow each other or jump.
    void runsOfRowsInStoredOrder() {
        QStringList all;
        for (int i = 0; i < 50; ++i) {
            // 37 and 101 share no factor, so the 50 codes all differ: 0, 37, 74, 10, …
            const QString code = QString::number((i * 37) % 101); // not ascending
            fixture->addTestTaker(code, {{QStringLiteral("Group"), i % 3 ? "A" : "B"}});
            // Every third taker, i = 0, 3, …, 48, goes to group B; the other 33 are the filtered
            // rows, in the order added.
            if (i % 3)
                all << code;
        }
        auto source = TableSource::open(fixture->mainDatabase(), QStringLiteral("IDE"),
                                        QStringLiteral("Group"), QStringLiteral("A"));
        qint64 count = 0;
        QVERIFY(source->rowCount(&count));
        QCOMPARE(count, qint64(all.size()));

        const QStringList fields{QStringLiteral("Code"), QStringLiteral("Group")};
        QVector<QStringList> rows;
        QStringList sequential;
        // Runs of 7 from rows 0, 7, …, 28; the last run gets only the 5 rows left.
        for (int first = 0; first < count; first += 7) {
            QVERIFY(source->rows(first, 7, fields, &rows));
            sequential << codes(rows);
        }
        QCOMPARE(sequential, all);
        // Starting at 29 yields 4 rows and at 33 none, matching what mid() gives for the list.
        for (int first : {20, 3, 29, 0, 33, 14}) {
            QVERIFY(source->rows(first, 5, fields, &rows));
            QCOMPARE(codes(rows), all.mid(first, 5));
        }
        // Reading at the end succeeds with no rows, and the rows left from the previous read are
        // gone.
        QVERIFY(source->rows(count, 5, fields, &rows));
        QVERIFY(rows.isEmpty());
    }

    // A shown list keeps the rows the window's control showed, whatever the window does next.
    void snapshotOutlivesTheWindowsFilter() {
        for (const char *code : {"1", "2", "3"})
            fixture->addTestTaker(QString::fromLatin1(code),
                                  {{QStringLiteral("Group"), code[0] == '2' ? "B" : "A"}});
        DataControl window(fixture->mainDatabase(), QStringLiteral("IDE"));
        QVERIFY(window.open());
        QVERIFY(window.setFilter(QStringLiteral("Group"), QStringLiteral("A")));
        // Taken while the filter shows codes 1 and 3; the second snapshot, after refresh, sees all
        // three.
        auto group = TableSource::snapshotOf(window);
        QVERIFY(window.refresh());
        auto everyone = TableSource::snapshotOf(window);
        QVERIFY(window.setFilter(QStringLiteral("Code"), QStringLiteral("2")));

        QVector<QStringList> rows;
        QVERIFY(group->rows(0, 10, {QStringLiteral("Code")}, &rows));
        QCOMPARE(codes(rows), QStringList({"1", "3"}));
        QVERIFY(everyone->rows(0, 10, {QStringLiteral("Code")}, &rows));
        QCOMPARE(codes(rows), QStringList({"1", "2", "3"}));
    }

    // A read that fails says so; it never reads as an empty list.
    void failedReadIsNoEmptyList() {
        fixture->addTestTaker(QStringLiteral("1"));
        auto source = TableSource::open(fixture->mainDatabase(), QStringLiteral("IDE"));
        // The table is dropped under a source that is already open.
        fixture->exec(QStringLiteral("DROP TABLE \"IDE\""));
        qint64 count = -1;
        QVERIFY(!source->rowCount(&count));
        QVector<QStringList> rows;
        QVERIFY(!source->rows(0, 5, {QStringLiteral("Code")}, &rows));
        QVERIFY(!source->rows(0, 5, {QStringLiteral("NoSuchField")}, &rows));

        // Opening a missing file still gives an object; the failure shows on its first read.
        auto missing = TableSource::open(fixture->path() + QStringLiteral("/absent.mdb"),
                                         QStringLiteral("IDE"));
        QVERIFY(!missing->rowCount(&count));
    }

private:
    std::unique_ptr<ProgramFixture> fixture;
};

QTEST_GUILESS_MAIN(TestReportSource)
#include "tst_reportsource.moc"
