/*
 * Tests the FrmCode window, which lists test takers in a grid, narrows that grid through three
 * search boxes, and deletes a test taker by the code typed into Text5. Before each test, init
 * seeds five test takers into a ProgramFixture database and builds a fresh window, and cleanup
 * tears everything down again. ScriptedDialogs records every dialog the window shows and answers
 * each question with the reply queued by pushReply. Tests read what was shown back through
 * entries, texts and timedTexts. Slots ending in _data supply rows to the slot of the same name
 * without that suffix.
 */
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/navigation.h"
#include "common/layout.h"
#include "controls.h"
#include "data/datacontrol.h"
#include "data/datacontrolmodel.h"
#include "programfixture.h"
#include "scripteddialogs.h"
#include "testing/frmcode.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTest>

using namespace kelvane;

namespace {
// The timed refusal expected when delete is pressed with an empty code box.
const QString NeedCode = QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
// The timed refusal for a code that matches no IDE row exactly, including " 12" and "012".
const QString NotFound = QStringLiteral("فردي با اين کد وجود ندارد");
// The yes/no question asked before anything is deleted.
const QString Question = QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟");
// The timed message shown only after both the IDE row and the Answer row are gone.
const QString Done = QStringLiteral("حذف با موفقيت انجام گرفت");

// One seeded test taker. When answers is true, init also adds an 80-item Answer row for it, so the
// seed holds 5 IDE rows and 4 Answer rows.
struct Person {
    QString code, first, last, group;
    bool answers;
};
// Stored in this order; 13 has no answer row.
const Person People[] = {
    {"1", "Ali", "Rezaei", "A", true},    {"2", "Sara", "Ahmadi", "C", true},
    {"3", "Ali", "Karimi", "B", true},    {"12", "Reza", "Rezaei", "C", true},
    {"13", "Mina", "Ahmadi", "C", false},
};
} // namespace

// Each test gets its own fixture, dialogs and window, so no test sees another's deletions or
// filters.
class TestFrmCode : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadListsEveryTestTaker();
    void searchNarrowsAndClearsTheOtherBoxes_data();
    void searchNarrowsAndClearsTheOtherBoxes();
    void groupThenFirstNameClearsGroup();
    void nameListsHoldEachValueOnceInStoredOrder();
    void deleteRemovesBothRowsAndNothingElse_data();
    void deleteRemovesBothRowsAndNothingElse();
    void answeringNoKeepsRowsAndListsAll();
    void deleteRefusals_data();
    void deleteRefusals();
    void testTakerWithoutAnswerRow();
    void failedDeletionDeletesNothing_data();
    void failedDeletionDeletesNothing();
    void gridIsReadOnly();
    void closingShowsTheMainWindow_data();
    void closingShowsTheMainWindow();
    void oddValuesFoundAndDeletedExactly_data();
    void oddValuesFoundAndDeletedExactly();
    void emptiedSearchListsEveryone_data();
    void emptiedSearchListsEveryone();
    void codeInPersianDigitsDeletes();

private:
    // Rebuilds the window so that its constructor re-reads rows added after init.
    void reopen();
    // Finds a search box by objectName: "DataCombo6" is searched by first name, "DataCombo1" by
    // last name and "Combo3" by group.
    QComboBox *box(const QString &name) const { return m_window->findChild<QComboBox *>(name); }
    // Text5 is the line edit whose text the delete button and Return act on.
    QLineEdit *codeBox() const { return m_window->findChild<QLineEdit *>("Text5"); }
    // Reads the first column of the window's list model in row order, which is what the grid
    // shows.
    QStringList gridCodes() const;
    QStringList items(QComboBox *combo) const;
    // Inserts one character at a time, so edit-text handlers fire after each character as they
    // would while typing. Matching is exact, so typing "Al" leaves the grid empty rather than
    // matching by prefix.
    static void type(QComboBox *combo, const QString &text);
    // Mimics picking an entry from the drop-down. setCurrentIndex does not emit activated, so the
    // signal is emitted here by hand.
    static void choose(QComboBox *combo, const QString &text);
    // Returns, in input order, the codes that still have an IDE row. The query is parameterized,
    // so codes containing quotes are compared literally.
    QStringList idePresent(const QStringList &codes);

    // Owns the seeded database and is deleted last in cleanup.
    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    // A QPointer, so it turns null once the window deletes itself on close, and deleting it again
    // in cleanup or reopen is harmless.
    QPointer<FrmCode> m_window;
};

void TestFrmCode::init() {
    m_fixture = new ProgramFixture;
    m_dialogs = new ScriptedDialogs;
    // The Theme address is set before the window is built, so loadListsEveryTestTaker can read it
    // back through clinicAddress.
    m_fixture->exec("UPDATE Theme SET Adress = ?", {QStringLiteral("خيابان آزادي، پلاک 7")}, true);
    // Seeds in People order. The lists and grid tests depend on this order.
    for (const Person &p : People) {
        m_fixture->addTestTaker(p.code,
                                {{"FName", p.first}, {"LName", p.last}, {"Group", p.group}});
        if (p.answers)
            m_fixture->addAnswers(p.code, QStringList(80, QStringLiteral("3")));
    }
    // Built last, so its constructor loads the rows seeded above.
    m_window = new FrmCode;
}

// The window goes first, then any main window a test loaded through MainWindowHost, then the
// dialogs, and the fixture last, after everything that read from it.
void TestFrmCode::cleanup() {
    delete m_window;
    delete MainWindowHost::loaded();
    delete m_dialogs;
    delete m_fixture;
}

void TestFrmCode::reopen() {
    delete m_window;
    m_window = new FrmCode;
}

QStringList TestFrmCode::gridCodes() const {
    const DataControlModel *model = m_window->listModel();
    QStringList codes;
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, 0).data().toString();
    return codes;
}

QStringList TestFrmCode::items(QComboBox *combo) const {
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

void TestFrmCode::type(QComboBox *combo, const QString &text) {
    for (const QChar c : text)
        combo->lineEdit()->insert(QString(c));
}

void TestFrmCode::choose(QComboBox *combo, const QString &text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList TestFrmCode::idePresent(const QStringList &codes) {
    QStringList present;
    for (const QString &code : codes) {
        if (m_fixture->value("SELECT count(*) FROM IDE WHERE Code = ?", {code}).toInt() > 0)
            present << code;
    }
    return present;
}

void TestFrmCode::loadListsEveryTestTaker() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("کد آزمودني"));
    // Sizes are given in twips and converted by twips, just like the column widths below.
    QCOMPARE(m_window->size(), QSize(twips(10425), twips(8055)));
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "12", "13"}));

    auto *grid = m_window->findChild<QTableView *>("DataGrid1");
    QVERIFY(grid);
    QCOMPARE(grid->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(m_window->findChild<QLabel *>("DataGrid1Caption")->text(),
             QStringLiteral("مشخصات آزمودني"));
    const QStringList captions{QStringLiteral("كدآزمودني"), QStringLiteral("نام"),
                               QStringLiteral("نام خانوادگي"), QStringLiteral("گروه")};
    const int widths[] = {1320, 1515, 1920, 1110};
    QCOMPARE(grid->model()->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
        QCOMPARE(grid->columnWidth(column), twips(widths[column]));
    }
    QCOMPARE(captions[0].at(0), QChar(0x0643)); // Arabic kaf in the code column's caption
    // Row 3 is code 12 and column 1 holds first names. Row 4 is code 13 and column 3 holds groups.
    QCOMPARE(grid->model()->index(3, 1).data().toString(), QStringLiteral("Reza"));
    QCOMPARE(grid->model()->index(4, 3).data().toString(), QStringLiteral("C"));

    for (const char *name : {"DataCombo6", "DataCombo1", "Combo3"})
        QVERIFY2(box(name)->currentText().isEmpty(), name);
    // The group list is fixed from A to G and is not taken from the data: D to G match no seeded
    // row.
    QCOMPARE(items(box("Combo3")), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
    QVERIFY(box("Combo3")->isEditable());
    QCOMPARE(box("Combo3")->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xFF));
    QCOMPARE(m_window->clinicAddress(), QStringLiteral("خيابان آزادي، پلاک 7"));
    QCOMPARE(m_window->findChild<QGroupBox *>("Frame1")->title(),
             QStringLiteral("حذف کردن آزمودني"));
    QCOMPARE(m_window->findChild<QPushButton *>("Command2")->text(), QStringLiteral("حذف "));
    QCOMPARE(m_window->findChild<QPushButton *>("Command1")->text(),
             QStringLiteral("پرينت بر اساس گروه"));
    QCOMPARE(m_window->findChild<QPushButton *>("Command6")->text(), QStringLiteral("خروج"));
    QCOMPARE(codeBox()->alignment(), Qt::AlignCenter);
}

// When chosen is true the text is picked with choose, otherwise it is typed. The last three rows
// show that matching is exact and case sensitive: "H" and "c" find no one.
void TestFrmCode::searchNarrowsAndClearsTheOtherBoxes_data() {
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first name typed") << "DataCombo6" << false << "Ali" << QStringList{"1", "3"};
    QTest::newRow("first name chosen") << "DataCombo6" << true << "Sara" << QStringList{"2"};
    QTest::newRow("first name partly typed") << "DataCombo6" << false << "Al" << QStringList{};
    QTest::newRow("last name typed") << "DataCombo1" << false << "Ahmadi" << QStringList{"2", "13"};
    QTest::newRow("last name chosen") << "DataCombo1" << true << "Rezaei" << QStringList{"1", "12"};
    QTest::newRow("group chosen") << "Combo3" << true << "C" << QStringList{"2", "12", "13"};
    QTest::newRow("group typed") << "Combo3" << false << "B" << QStringList{"3"};
    QTest::newRow("group not in the list") << "Combo3" << false << "H" << QStringList{};
    QTest::newRow("group in lower case") << "Combo3" << false << "c" << QStringList{};
}

void TestFrmCode::searchNarrowsAndClearsTheOtherBoxes() {
    QFETCH(QString, boxName);
    QFETCH(bool, chosen);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    // Leftovers in every other box, as the user could have left them.
    const QStringList names{"DataCombo6", "DataCombo1", "Combo3"};
    for (const QString &name : names) {
        if (name != boxName) {
            // The blocker stops the leftover text from running that box's own search, so only the
            // box under test drives the grid.
            const QSignalBlocker quiet(box(name));
            box(name)->setEditText(QStringLiteral("Reza"));
        }
    }
    if (chosen)
        choose(box(boxName), text);
    else
        type(box(boxName), text);

    // A search empties the other two boxes and shows no dialog.
    QCOMPARE(box(boxName)->currentText(), text);
    for (const QString &name : names) {
        if (name != boxName)
            QVERIFY2(box(name)->currentText().isEmpty(), qPrintable(name));
    }
    QCOMPARE(gridCodes(), expected);
    QCOMPARE(m_dialogs->entries().size(), 0);
}

// The grid alone cannot tell replacing from combining here, because code 12 is in group C. The
// checks on groupText and on Adodc2's filterField show that the first-name search replaces the
// group filter.
void TestFrmCode::groupThenFirstNameClearsGroup() {
    choose(box("Combo3"), "C");
    QCOMPARE(m_window->groupText(), QStringLiteral("C"));
    QCOMPARE(gridCodes(), QStringList({"2", "12", "13"}));

    choose(box("DataCombo6"), "Reza");
    QVERIFY(m_window->groupText().isEmpty());
    QCOMPARE(gridCodes(), QStringList({"12"}));
    const DataControl *list = dataControlOf(m_window, QStringLiteral("Adodc2"));
    QCOMPARE(list->filterField(), QStringLiteral("FName"));
}

// The lists hold distinct values in order of first appearance. For example, the last names of
// codes 1, 2, 3, 12 and 13 reduce to three entries because codes 12 and 13 repeat earlier names.
void TestFrmCode::nameListsHoldEachValueOnceInStoredOrder() {
    QCOMPARE(items(box("DataCombo6")), QStringList({"Ali", "Sara", "Reza", "Mina"}));
    QCOMPARE(items(box("DataCombo1")), QStringList({"Rezaei", "Ahmadi", "Karimi"}));

    // Searches narrow the grid, not the lists.
    choose(box("Combo3"), "B");
    type(box("DataCombo1"), "Kar");
    QCOMPARE(items(box("DataCombo6")), QStringList({"Ali", "Sara", "Reza", "Mina"}));
    QCOMPARE(box("DataCombo1")->currentText(), QStringLiteral("Kar"));

    // A deletion re-reads them: Sara was the only one of her name.
    codeBox()->setText("2");
    // Answers the confirmation question with Yes.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QCOMPARE(items(box("DataCombo6")), QStringList({"Ali", "Reza", "Mina"}));
    // Re-read after the deletion: the last name that code 2 introduced now first appears at code
    // 13, so it moves to the end of the list.
    QCOMPARE(items(box("DataCombo1")), QStringList({"Rezaei", "Karimi", "Ahmadi"}));
    QCOMPARE(box("DataCombo1")->currentText(), QStringLiteral("Kar"));
    // The deletion also drops the group filter, so every remaining code is listed.
    QCOMPARE(gridCodes(), QStringList({"1", "3", "12", "13"}));
}

void TestFrmCode::deleteRemovesBothRowsAndNothingElse_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("button") << false;
    // Return in the code box must run the same deletion as Command2.
    QTest::newRow("enter in the code box") << true;
}

void TestFrmCode::deleteRemovesBothRowsAndNothingElse() {
    QFETCH(bool, byEnter);
    // Narrowing the grid first shows that a deletion resets it.
    choose(box("Combo3"), "C");
    codeBox()->setText("12");
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QStringList seen;
    // Runs as each dialog appears and counts the rows at that moment. Both rows are present at the
    // question and both are gone at Done, so deleting happens between the reply and the message.
    m_dialogs->onShow([&](const ScriptedDialogs::Entry &entry) {
        seen << QStringLiteral("%1: IDE %2, Answer %3")
                    .arg(entry.text)
                    .arg(m_fixture->value("SELECT count(*) FROM IDE WHERE Code = '12'"))
                    .arg(m_fixture->value("SELECT count(*) FROM Answer WHERE Code = '12'"));
    });

    if (byEnter)
        QTest::keyClick(codeBox(), Qt::Key_Return);
    else
        QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    QCOMPARE(seen, QStringList({Question + ": IDE 1, Answer 1", Done + ": IDE 0, Answer 0"}));
    const ScriptedDialogs::Entry &question = m_dialogs->entries().first();
    QVERIFY(question.title.isEmpty());
    QCOMPARE(question.icon, DialogService::Icon::Question);
    QCOMPARE(question.buttons, DialogService::Buttons::YesNo);
    QVERIFY(question.rightToLeft);
    // Yes deletes: Enter alone must not.
    QCOMPARE(question.defaultButton, DialogService::Reply::No);
    // The Done message is timed and needs no click.
    QCOMPARE(m_dialogs->entries().last().kind, ScriptedDialogs::Kind::Timed);

    // Only code 12 disappears, the other rows keep their order, and code 3's answers are
    // untouched.
    QCOMPARE(m_fixture->column("SELECT Code FROM IDE ORDER BY RowOrder"),
             QStringList({"1", "2", "3", "13"}));
    QCOMPARE(m_fixture->column("SELECT Code FROM Answer ORDER BY RowOrder"),
             QStringList({"1", "2", "3"}));
    QCOMPARE(m_fixture->answers("3"), QStringList(80, QStringLiteral("3")));
    QVERIFY(codeBox()->text().isEmpty());
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "13"}));
    QCOMPARE(m_window->groupText(), QStringLiteral("C")); // the boxes keep their text
    // All three data controls lose their filters, so the grid lists everyone even though Combo3
    // still reads C.
    for (const char *name : {"Adodc2", "Adodc3", "Adodc4"})
        QVERIFY2(!dataControlOf(m_window, QString::fromLatin1(name))->isFiltered(), name);
}

// Answering No deletes nothing but still resets the grid to all five codes, while the name box and
// the code box keep their text.
void TestFrmCode::answeringNoKeepsRowsAndListsAll() {
    choose(box("DataCombo6"), "Sara");
    QCOMPARE(gridCodes(), QStringList({"2"}));
    codeBox()->setText("12");
    m_dialogs->pushReply(DialogService::Reply::No);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    QCOMPARE(m_dialogs->texts(), QStringList({Question}));
    QCOMPARE(idePresent({"12"}), QStringList({"12"}));
    QCOMPARE(m_fixture->count("IDE"), 5);
    QCOMPARE(m_fixture->count("Answer"), 4);
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "12", "13"}));
    QCOMPARE(box("DataCombo6")->currentText(), QStringLiteral("Sara"));
    QCOMPARE(codeBox()->text(), QStringLiteral("12"));

    // Choosing the name still shown narrows the list again.
    choose(box("DataCombo6"), "Sara");
    QCOMPARE(gridCodes(), QStringList({"2"}));
}

// The code is compared exactly as typed, with no trimming and no numeric comparison, so " 12" and
// "012" are both unknown.
void TestFrmCode::deleteRefusals_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << NeedCode;
    QTest::newRow("unknown") << "99" << NotFound;
    QTest::newRow("leading blank") << " 12" << NotFound;
    QTest::newRow("leading zero") << "012" << NotFound;
}

void TestFrmCode::deleteRefusals() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    codeBox()->setText(code);
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    // A refusal is the only dialog shown: no question is asked, nothing is deleted and the code
    // box keeps its text.
    QCOMPARE(m_dialogs->timedTexts(), QStringList({message}));
    QCOMPARE(m_dialogs->entries().size(), 1);
    QCOMPARE(m_fixture->count("IDE"), 5);
    QCOMPARE(m_fixture->count("Answer"), 4);
    QVERIFY(!dataControlOf(m_window, QStringLiteral("Adodc3"))->isFiltered());
    QCOMPARE(codeBox()->text(), code);
}

// Code 13 has only an IDE row, and deleting it still succeeds and shows Done.
void TestFrmCode::testTakerWithoutAnswerRow() {
    codeBox()->setText("13");
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    QCOMPARE(m_dialogs->texts(), QStringList({Question, Done}));
    QCOMPARE(m_fixture->column("SELECT Code FROM IDE ORDER BY RowOrder"),
             QStringList({"1", "2", "3", "12"}));
    QCOMPARE(m_fixture->column("SELECT Code FROM Answer ORDER BY RowOrder"),
             QStringList({"1", "2", "3", "12"}));
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "12"}));
}

void TestFrmCode::failedDeletionDeletesNothing_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("answer row") << "Answer";
    QTest::newRow("test-taker row") << "IDE";
}

// failWrites makes DELETE on the named table fail. Whichever of the two deletes fails, both tables
// stay whole, so the pair is applied together or not at all.
void TestFrmCode::failedDeletionDeletesNothing() {
    QFETCH(QString, table);
    m_fixture->failWrites(table, "DELETE");
    codeBox()->setText("12");
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    QCOMPARE(m_fixture->count("IDE"), 5);
    QCOMPARE(m_fixture->count("Answer"), 4);
    QCOMPARE(m_fixture->answers("12"), QStringList(80, QStringLiteral("3")));
    // The question plus one error dialog, whose title is read below and whose text carries the
    // driver's message.
    QCOMPARE(m_dialogs->entries().size(), 2);
    const ScriptedDialogs::Entry &error = m_dialogs->entries().last();
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QVERIFY2(error.text.contains("disk I/O error"), qPrintable(error.text));
    QVERIFY(!m_dialogs->texts().contains(Done));
    QCOMPARE(codeBox()->text(), QStringLiteral("12"));
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "12", "13"}));

    // Once the file takes writes again the same deletion goes through.
    m_fixture->allowWrites(table, "DELETE");
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts().last(), Done);
    QCOMPARE(idePresent({"12"}), QStringList());
    QCOMPARE(m_fixture->count("Answer"), 3);
}

void TestFrmCode::gridIsReadOnly() {
    auto *grid = m_window->findChild<QTableView *>("DataGrid1");
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < 4; ++column)
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, column)) & Qt::ItemIsEditable));
    m_window->show();
    const QModelIndex cell = grid->model()->index(1, 1);
    // Qt logs this warning when edit cannot open an editor. ignoreMessage expects it, so the test
    // fails if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    grid->edit(cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(grid, "X");
    QVERIFY(grid->findChildren<QLineEdit *>().isEmpty()); // no cell editor opened
    QVERIFY(!grid->model()->setData(cell, "X"));
    // Neither the edit attempts nor setData changed the stored first name of code 2.
    QCOMPARE(m_fixture->value("SELECT FName FROM IDE WHERE Code = '2'"), QStringLiteral("Sara"));
}

void TestFrmCode::closingShowsTheMainWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Command6") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

// The window is opened through openDirectoryWindow while the main window is hidden. Each of the
// three ways of closing must show that same main window again and leave its leave flag as it was.
void TestFrmCode::closingShowsTheMainWindow() {
    QFETCH(QString, how);
    delete m_window;
    Frm1 *main = MainWindowHost::ensureLoaded();
    main->setLeaveFlag("1");
    main->hide();

    m_window = openDirectoryWindow();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!main->isVisible());
    if (how == "button") {
        QTest::mouseClick(m_window->findChild<QPushButton *>("Command6"), Qt::LeftButton);
    } else if (how == "escape") {
        m_window->activateWindow();
        // Escape only reaches the window once it is active, so the test waits for activation
        // first.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Escape);
    } else {
        m_window->close();
    }
    QVERIFY(main->isVisible());
    QCOMPARE(MainWindowHost::loaded(), main);
    QCOMPARE(main->leaveFlag(), QStringLiteral("1"));
    // WA_DeleteOnClose deletes the window through the event loop, so QTRY_VERIFY waits for the
    // pointer to become null.
    QTRY_VERIFY(m_window.isNull());
}

// Each value is paired with a near miss that an unescaped literal or a LIKE pattern could also
// match. Examples are a doubled apostrophe, % or _ used as wildcards, collapsed blanks, a shorter
// prefix and 999 characters against 1000.
void TestFrmCode::oddValuesFoundAndDeletedExactly_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decoy");
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O''Brien";
    QTest::newRow("percent") << "50%"
                             << "500";
    QTest::newRow("underscore and backslash") << "a_b\\c"
                                              << "axb\\c";
    QTest::newRow("double quote and inner blanks") << "\"x  y\""
                                                   << "x y";
    QTest::newRow("Persian and Latin") << QStringLiteral("علي Ali ۱۲") << QStringLiteral("علي Ali");
    QTest::newRow("1,000 characters")
        << QString(1000, QChar(0x0645)) << QString(999, QChar(0x0645));
}

void TestFrmCode::oddValuesFoundAndDeletedExactly() {
    QFETCH(QString, value);
    QFETCH(QString, decoy);
    for (const QString &text : {value, decoy}) {
        // Value and decoy fill every searched field and are both put in group D, so the
        // first-name, last-name and code lookups are all tested.
        m_fixture->addTestTaker(text, {{"FName", text}, {"LName", text}, {"Group", "D"}});
        m_fixture->addAnswers(text, {"1"});
    }
    // The window is rebuilt so the new names appear in the lists.
    reopen();
    QVERIFY(items(box("DataCombo6")).contains(value));

    type(box("DataCombo6"), value);
    QCOMPARE(gridCodes(), QStringList({value}));
    box("DataCombo1")->lineEdit()->setText(value);
    QCOMPARE(gridCodes(), QStringList({value}));
    // Column 2 holds last names.
    QCOMPARE(m_window->listModel()->index(0, 2).data().toString(), value);

    codeBox()->setText(value);
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::mouseClick(m_window->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList({Question, Done}));
    QCOMPARE(idePresent({value, decoy}), QStringList({decoy}));
    QCOMPARE(m_fixture->value("SELECT count(*) FROM Answer WHERE Code = ?", {value}),
             QStringLiteral("0"));
    QCOMPARE(m_fixture->value("SELECT count(*) FROM Answer WHERE Code = ?", {decoy}),
             QStringLiteral("1"));
    // 5 seeded rows plus 2 added rows minus the deleted value gives 6.
    QCOMPARE(m_fixture->count("IDE"), 6);
    QVERIFY(!items(box("DataCombo6")).contains(value));
}

void TestFrmCode::emptiedSearchListsEveryone_data() {
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("narrowed");
    QTest::newRow("first name") << "DataCombo6"
                                << "Ali" << QStringList{"1", "3"};
    QTest::newRow("last name") << "DataCombo1"
                               << "Ahmadi" << QStringList{"2", "13"};
    QTest::newRow("group") << "Combo3"
                           << "C" << QStringList{"2", "12", "13"};
}

// Backspacing a search box down to empty removes its filter instead of filtering on an empty
// string.
void TestFrmCode::emptiedSearchListsEveryone() {
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(QStringList, narrowed);
    QComboBox *search = box(boxName);
    type(search, text);
    QCOMPARE(gridCodes(), narrowed);
    // Deleting what was typed, letter by letter, as a user does.
    search->lineEdit()->end(false);
    for (int i = 0; i < text.size(); ++i)
        QTest::keyClick(search->lineEdit(), Qt::Key_Backspace);
    QVERIFY(search->currentText().isEmpty());
    QCOMPARE(gridCodes(), QStringList({"1", "2", "3", "12", "13"}));
    QVERIFY(!dataControlOf(m_window, QStringLiteral("Adodc2"))->isFiltered());
    QVERIFY(m_dialogs->entries().isEmpty());
}

// An Extended Arabic-Indic one and an Arabic-Indic two are typed, and the box holds ASCII "12".
// The digits are converted on input, and only code 12 is deleted, not 1 or 2.
void TestFrmCode::codeInPersianDigitsDeletes() {
    codeBox()->setFocus();
    for (const QString &digit : {QStringLiteral("۱"), QStringLiteral("٢")})
        QTest::sendKeyEvent(QTest::Click, codeBox(), Qt::Key_unknown, digit, Qt::NoModifier);
    QCOMPARE(codeBox()->text(), QStringLiteral("12"));
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QTest::keyClick(codeBox(), Qt::Key_Return);
    QCOMPARE(idePresent({"1", "2", "12"}), QStringList({"1", "2"}));
    // Done is the only timed message, because the question is not a timed dialog.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{Done});
}

QTEST_MAIN(TestFrmCode)
#include "tst_frmcode.moc"
