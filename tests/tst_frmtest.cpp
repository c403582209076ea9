/*
 * Qt Test suite that drives the FrmTest window end to end through its widgets. Each test seeds a
 * ProgramFixture database with test takers and answer rows and queues replies in ScriptedDialogs.
 * It then calls StartTestRun, which asks for a code, and works the loaded form by clicking buttons
 * and options or sending keys. Helpers find controls by object name through FrmTest::loaded(), and
 * verifyShown cross-checks the shown question number, its statement from QUS, the Adodc2 field and
 * the checked option. Assertions read back stored rows and recorded dialog entries.
 */
#include "testing/frmtest.h"

#include "controls.h"
#include "data/datacontrol.h"
#include "programfixture.h"
#include "scripteddialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kelvane;

namespace {

// Compared exactly against recorded dialog texts, so any change in spelling, including Arabic
// versus Persian letter forms, makes the comparisons fail.
const QString StartText = QStringLiteral("شروع");
const QString EndText = QStringLiteral("پايان");
const QString NoCodeText = QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
const QString NotFoundText = QStringLiteral("فردي با اين مشخصات وجود ندارد");

// An answer row that holds no answers: 80 empty strings, one per question, matching the 80
// questions that road walks through.
QStringList emptyAnswers() {
    return QStringList(80, QString());
}

} // namespace

// Each private slot is run by QTEST_MAIN. QTest calls init and cleanup around every test function
// and around every row supplied by a _data slot.
class TestFrmTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedCodes_data();
    void refusedCodes();
    void registeredCodeWithoutRowGetsEmptyRow();
    void systemTexts();
    void road();
    void numberBox_data();
    void numberBox();
    void secondRunShowsEarlierAnswers();
    void closingStores_data();
    void closingStores();
    void optionLeftByTypingIsStoredAtNextStoringPoint();
    void missingStatementShowsEmpty();
    void failedStoreDuringRunIsRetried();
    void failedStoreOnExitKeepsWindow_data();
    void failedStoreOnExitKeepsWindow();
    void failedStoreOnExitLetsTheUserGo();
    void failedAnswerRowCreationOpensNothing();
    void awkwardCodes_data();
    void awkwardCodes();
    void codeInPersianDigitsIsFound();
    void failedReadIsNotNotFound();
    void escapeOnTheStartScreenCloses();
    void keysChooseAndEnterMovesOn();

private:
    // Null when no form is loaded. child then aborts the whole run with qFatal instead of failing
    // one test, so later steps never dereference a null widget.
    FrmTest *form() const { return FrmTest::loaded(); }
    template <class T> T *child(const QString &name) const {
        T *widget = form() ? form()->findChild<T *>(name) : nullptr;
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // Maps n to the object name OptionN, for example option(3) looks up "Option3".
    QRadioButton *option(int n) const {
        return child<QRadioButton>(QStringLiteral("Option%1").arg(n));
    }
    // The current question number is the title of group box Frame2, so it is compared with the
    // number as text.
    QString shownQuestion() const { return child<QGroupBox>(QStringLiteral("Frame2"))->title(); }
    // 1–5, or 0 when no option is selected.
    int checkedOption() const {
        // Scans options 1 to 5 in order and returns the first checked one.
        for (int n = 1; n <= 5; ++n) {
            if (option(n)->isChecked())
                return n;
        }
        return 0;
    }
    // The question id is bound as text. The result is the label text verifyShown expects for that
    // question.
    QString statement(int question) {
        return m_fixture->value(QStringLiteral("SELECT QU FROM QUS WHERE ID = ?"),
                                {QString::number(question)});
    }

    // Asks for the code and checks that the window opened.
    void open(const QString &code);
    // Opens the window and presses "شروع".
    void begin(const QString &code);
    void verifyShown(int question);
    void runSteps(const QString &script);
    void typeNumber(const QString &digits);

    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
};

// A fresh fixture and dialog script for every function and data row keep database rows and queued
// replies from leaking between cases.
void TestFrmTest::init() {
    m_fixture = new ProgramFixture;
    m_dialogs = new ScriptedDialogs;
}

// Unloads the form before deleting the fixture and dialogs it was using, then resets both
// pointers.
void TestFrmTest::cleanup() {
    FrmTest::unload();
    delete m_dialogs;
    m_dialogs = nullptr;
    delete m_fixture;
    m_fixture = nullptr;
}

void TestFrmTest::open(const QString &code) {
    // The code is queued before StartTestRun because the run asks for it at once. The failure
    // message joins every dialog text with '|' to show why the window stayed closed.
    m_dialogs->pushInput(code);
    StartTestRun(nullptr);
    QVERIFY(form());
    QVERIFY2(form()->isVisible(), qPrintable(m_dialogs->texts().join(QLatin1Char('|'))));
}

void TestFrmTest::begin(const QString &code) {
    open(code);
    // QVERIFY in open returns only from open, so begin must check for failure itself before
    // clicking on a form that may not exist.
    if (QTest::currentTestFailed())
        return;
    // Command1 starts the run; afterwards the form must report running and show question 1.
    button(QStringLiteral("Command1"))->click();
    QVERIFY(form()->isRunning());
    verifyShown(1);
}

void TestFrmTest::verifyShown(int question) {
    const QString number = QString::number(question);
    QCOMPARE(shownQuestion(), number);
    QCOMPARE(child<QLabel>(QStringLiteral("SkinLbl5"))->text(), statement(question));
    // The expected answer is the Adodc2 field named after the question number, for example field
    // "5" for question 5. Text12 must mirror it, and the checked option must equal it as a number,
    // or 0 when it is empty.
    const QString current = dataControlOf(form(), QStringLiteral("Adodc2"))->field(number);
    QCOMPARE(box(QStringLiteral("Text12"))->text(), current);
    QCOMPARE(checkedOption(), current.isEmpty() ? 0 : current.toInt());
}

void TestFrmTest::typeNumber(const QString &digits) {
    QLineEdit *number = box(QStringLiteral("Text6"));
    // Selecting all first makes typed digits replace the box content, so typing "7" over "1" gives
    // "7", not "17".
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, digits);
}

// Steps: pickN, next, back, enter, type:D (replace the number), append:D, bs, expect:N.
void TestFrmTest::runSteps(const QString &script) {
    QLineEdit *number = box(QStringLiteral("Text6"));
    // Blanks separate steps; SkipEmptyParts makes repeated blanks harmless.
    for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Text after the first colon. pickN has no colon, so N is read with mid(4) instead, for
        // example "pick3" gives 3.
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("pick"))) {
            option(step.mid(4).toInt())->click();
        } else if (step == QLatin1String("next")) {
            button(QStringLiteral("CmdNext"))->click();
        } else if (step == QLatin1String("back")) {
            button(QStringLiteral("CmdBack"))->click();
        } else if (step == QLatin1String("enter")) {
            QTest::keyClick(number, Qt::Key_Return);
        } else if (step.startsWith(QLatin1String("type:"))) {
            typeNumber(arg);
        } else if (step.startsWith(QLatin1String("append:"))) {
            // end(false) puts the cursor at the end without selecting, so appending "5" to "9"
            // gives "95".
            number->end(false);
            QTest::keyClicks(number, arg);
        } else if (step == QLatin1String("bs")) {
            number->end(false);
            QTest::keyClick(number, Qt::Key_Backspace);
        } else if (step.startsWith(QLatin1String("expect:"))) {
            // Stops at the first mismatch so later steps do not act on the wrong question. QFAIL
            // below also returns, so callers check currentTestFailed.
            verifyShown(arg.toInt());
            if (QTest::currentTestFailed())
                return;
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// Columns are: whether the code prompt gets a reply, what is typed, the code registered in the
// fixture, and the one timed message expected.
void TestFrmTest::refusedCodes_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("message");

    // No input is queued for the cancelled row, so the prompt gets no scripted reply.
    QTest::newRow("cancelled") << false << QString() << "1" << NoCodeText;
    QTest::newRow("empty") << true << ""
                           << "1" << NoCodeText;
    QTest::newRow("unknown") << true << "13"
                             << "12" << NotFoundText;
    // " 5" against "5" and "5" against "05" show that codes are matched exactly, with no trimming
    // and no numeric comparison.
    QTest::newRow("blanks are part of the code") << true << "5"
                                                 << " 5" << NotFoundText;
    QTest::newRow("leading zero is part of the code") << true << "05"
                                                      << "5" << NotFoundText;
}

void TestFrmTest::refusedCodes() {
    QFETCH(bool, answered);
    QFETCH(QString, input);
    QFETCH(QString, registered);
    QFETCH(QString, message);
    m_fixture->addTestTaker(registered);
    if (answered)
        m_dialogs->pushInput(input);

    StartTestRun(nullptr);

    // Exactly two entries: the prompt, whose text and title are compared literally including
    // blanks, and the single timed message.
    QCOMPARE(m_dialogs->entries().size(), 2);
    const ScriptedDialogs::Entry &prompt = m_dialogs->entries().first();
    QCOMPARE(prompt.kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(prompt.text, QStringLiteral(" Plese Insert Code "));
    QCOMPARE(prompt.title, QStringLiteral("Enter Code "));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{message});
    QVERIFY(!form()->isVisible());
    // A refused code must not create an answer row.
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 0);
}

// Taker 7 has no answer row and taker 8 has one starting with "2". Opening 7 must add one empty
// row and leave 8's row alone, giving a count of 2.
void TestFrmTest::registeredCodeWithoutRowGetsEmptyRow() {
    m_fixture->addTestTaker(QStringLiteral("7"),
                            {{QStringLiteral("FName"), QStringLiteral("Ali")}});
    m_fixture->addTestTaker(QStringLiteral("8"));
    m_fixture->addAnswers(QStringLiteral("8"), {QStringLiteral("2")});

    open(QStringLiteral("7"));

    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 2);
    QCOMPARE(m_fixture->answers(QStringLiteral("7")), emptyAnswers());
    QCOMPARE(m_fixture->answers(QStringLiteral("8")).first(), QStringLiteral("2"));
    QCOMPARE(form()->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box(QStringLiteral("Text1"))->text(), QStringLiteral("7"));
    QCOMPARE(box(QStringLiteral("Text3"))->text(), QStringLiteral("Ali"));

    // Before "شروع" only the title, the instructions and "شروع" show.
    QVERIFY(!form()->isRunning());
    // Before the start only these controls are visible; the question frames, number box and
    // navigation buttons stay hidden.
    for (const char *name : {"SkinLabel3", "SkinLabel4", "Command1"})
        QVERIFY2(child<QWidget>(QString::fromLatin1(name))->isVisible(), name);
    for (const char *name :
         {"Frame1", "Frame2", "Text6", "SkinLbl5", "CmdNext", "CmdBack", "Command5"})
        QVERIFY2(!child<QWidget>(QString::fromLatin1(name))->isVisible(), name);

    // A second start for the same code finds the row instead of adding another.
    form()->close();
    // Reopening the same code must reuse its row, so the count stays 2.
    open(QStringLiteral("7"));
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 2);
}

void TestFrmTest::systemTexts() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    begin(QStringLiteral("1"));
    // Arabic yeh U+064A and the Persian keheh U+06A9 as the window shows them.
    const struct {
        const char *control;
        QVector<ushort> codePoints;
    } expected[] = {
        {"Command5",
         {0x630, 0x62e, 0x64a, 0x631, 0x647, 0x20, 0x648, 0x20, 0x62e, 0x631, 0x648, 0x62c}},
        {"CmdNext", {0x628, 0x639, 0x62f, 0x64a}},
        {"Option2", {0x62a, 0x627, 0x20, 0x62d, 0x62f, 0x20, 0x627, 0x646, 0x62f, 0x6a9, 0x64a}},
        {"Option5", {0x6a9, 0x627, 0x645, 0x644, 0x627, 0x64b}},
    };
    for (const auto &item : expected) {
        const auto *widget = child<QAbstractButton>(QString::fromLatin1(item.control));
        QString text;
        // Each code point becomes one QChar in order.
        for (ushort code : item.codePoints)
            text += QChar(code);
        QCOMPARE(widget->text(), text);
    }
    // These two checks pin single letters: U+064A in the title and U+0643 in the no-code message.
    QVERIFY(form()->windowTitle().contains(QChar(0x64a)));
    QVERIFY(NoCodeText.contains(QChar(0x643))); // "كنيد" with the Arabic kaf
}

// Answers all 80 questions in turn, then saves and exits, and checks the stored row matches every
// choice.
void TestFrmTest::road() {
    const QString code = QStringLiteral("101");
    m_fixture->addTestTaker(code);
    begin(code);

    QStringList chosen;
    for (int n = 1; n <= 80; ++n) {
        verifyShown(n);
        if (QTest::currentTestFailed())
            return;
        // Every question starts unchecked because the new row is empty.
        QCOMPARE(checkedOption(), 0);
        // A fixed spread of choices over 1 to 5, for example n=1 gives 3, n=9 gives 64%5+1=5, and
        // n=10 gives 71%5+1=2.
        const int digit = (n * 7 + n / 9) % 5 + 1;
        chosen << QString::number(digit);
        option(digit)->click();
        QCOMPARE(checkedOption(), digit);
        button(QStringLiteral("CmdNext"))->click();
    }
    // Pressing next on question 80 shows the end message once and stays on 80.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{EndText});
    QCOMPARE(box(QStringLiteral("Text6"))->text(), QStringLiteral("80"));
    verifyShown(80);

    button(QStringLiteral("Command5"))->click();

    QVERIFY(!form()->isVisible());
    QCOMPARE(m_fixture->answers(code), chosen);
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 1);
    // Saving and exiting adds no further dialog, so only two entries are recorded.
    QCOMPARE(m_dialogs->entries().size(), 2); // the code prompt and "پايان"
}

// Columns are: step script, expected Text6 text, the question expected on screen, expected timed
// messages, the 1-based question whose stored answer is checked, and that stored value.
void TestFrmTest::numberBox_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("question"); // whose stored answer is checked
    QTest::addColumn<QString>("stored");

    // Back on question 1 leaves the box at "0" but keeps question 1 shown and stores its pick. A
    // second back shows the start message and resets the box to "1".
    QTest::newRow("back at 1 rests on 0") << "pick3 back"
                                          << "0" << 1 << QStringList() << 1 << "3";
    QTest::newRow("back twice at 1 starts again") << "pick3 back back"
                                                  << "1" << 1 << QStringList{StartText} << 1 << "3";
    QTest::newRow("next at 80 ends") << "type:80 expect:80 pick4 next"
                                     << "80" << 80 << QStringList{EndText} << 80 << "4";
    // Typing 9 and then appending 5 gives 95, which lands on question 80 with the end message.
    // Here question 1's earlier pick is stored, unlike the plain jump in "typing stores nothing".
    QTest::newRow("typing 95") << "pick2 type:9 expect:9 append:5"
                               << "80" << 80 << QStringList{EndText} << 1 << "2";
    // Clearing the box goes back to question 1 without storing question 7's pick.
    QTest::newRow("deleting all digits") << "type:7 expect:7 pick5 bs"
                                         << "1" << 1 << QStringList() << 7 << "";
    // Leading zeros are dropped: "0" followed by "5" shows question 5 with "5" in the box, and
    // "007" becomes "7".
    QTest::newRow("leading zero") << "type:0 expect:1 append:5"
                                  << "5" << 5 << QStringList() << 5 << "";
    QTest::newRow("zeros before a number") << "type:007"
                                           << "7" << 7 << QStringList() << 7 << "";
    // Return in the number box acts as next: it stores the pick and moves to question 2.
    QTest::newRow("enter presses next") << "pick1 enter"
                                        << "2" << 2 << QStringList() << 1 << "1";
    QTest::newRow("typing stores nothing") << "pick4 type:2"
                                           << "2" << 2 << QStringList() << 1 << "";
    // Going back from question 2 stores question 2's pick.
    QTest::newRow("back from 2") << "next pick5 back"
                                 << "1" << 1 << QStringList() << 2 << "5";
}

void TestFrmTest::numberBox() {
    QFETCH(QString, script);
    // This local string hides the box helper, hence this->box below.
    QFETCH(QString, box);
    QFETCH(int, shown);
    QFETCH(QStringList, messages);
    QFETCH(int, question);
    QFETCH(QString, stored);
    m_fixture->addTestTaker(QStringLiteral("1"));
    begin(QStringLiteral("1"));
    QVERIFY(!QTest::currentTestFailed());

    runSteps(script);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(this->box(QStringLiteral("Text6"))->text(), box);
    verifyShown(shown);
    QCOMPARE(m_dialogs->timedTexts(), messages);
    // Questions are 1-based and the stored list is 0-based.
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(question - 1), stored);
}

void TestFrmTest::secondRunShowsEarlierAnswers() {
    const QString code = QStringLiteral("3");
    m_fixture->addTestTaker(code);
    // Earlier answers are "4", empty, "2". The run must show them, replace the third with 5, and
    // keep the second empty.
    m_fixture->addAnswers(code, {QStringLiteral("4"), QStringLiteral(""), QStringLiteral("2")});

    begin(code);
    QCOMPARE(checkedOption(), 4);
    runSteps(QStringLiteral("next expect:2 next expect:3 pick5"));
    QCOMPARE(checkedOption(), 5);
    button(QStringLiteral("Command5"))->click();
    QVERIFY(!form()->isVisible());
    QCOMPARE(m_fixture->answers(code).mid(0, 3),
             (QStringList{QStringLiteral("4"), QString(), QStringLiteral("5")}));

    // Back to the state before "شروع".
    QVERIFY(!form()->isRunning());
    // The window is hidden now, so isVisibleTo(form) is used to check each control's own
    // visibility against the pre-start layout.
    QCOMPARE(box(QStringLiteral("Text6"))->text(), QStringLiteral("0"));
    QVERIFY(!button(QStringLiteral("CmdNext"))->isVisibleTo(form()));
    QVERIFY(!button(QStringLiteral("CmdBack"))->isVisibleTo(form()));
    QVERIFY(!button(QStringLiteral("Command5"))->isVisibleTo(form()));
    QVERIFY(button(QStringLiteral("Command1"))->isVisibleTo(form()));
    QVERIFY(child<QLabel>(QStringLiteral("SkinLabel3"))->isVisibleTo(form()));

    // A second run must show the answers just saved, including the 5 on question 3.
    begin(code);
    QCOMPARE(checkedOption(), 4);
    runSteps(QStringLiteral("next expect:2 next expect:3"));
    QCOMPARE(checkedOption(), 5);
}

// The three ways of leaving a running window; each must store the same data.
void TestFrmTest::closingStores_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("save and exit") << "Command5";
    QTest::newRow("escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void TestFrmTest::closingStores() {
    QFETCH(QString, way);
    const QString code = QStringLiteral("21");
    m_fixture->addTestTaker(code, {{QStringLiteral("FName"), QStringLiteral("Ali")}});
    begin(code);
    // Question 2's pick has not been stored by any next, so only leaving can store it.
    runSteps(QStringLiteral("pick3 next pick2"));

    QLineEdit *name = box(QStringLiteral("Text3"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Sara"));
    // The letter is dropped, so Text5 takes only digits: "4x27" becomes "427".
    QTest::keyClicks(box(QStringLiteral("Text5")), QStringLiteral("4x27"));
    QCOMPARE(box(QStringLiteral("Text5"))->text(), QStringLiteral("427"));

    if (way == QLatin1String("Command5"))
        button(way)->click();
    else if (way == QLatin1String("Escape"))
        QTest::keyClick(name, Qt::Key_Escape);
    else
        QVERIFY(form()->close());

    QVERIFY(!form()->isVisible());
    QVERIFY(!form()->isRunning());
    QCOMPARE(m_fixture->answers(code).mid(0, 3),
             (QStringList{QStringLiteral("3"), QStringLiteral("2"), QString()}));
    // The edited particulars go to IDE, FName and Sen for this code.
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT FName FROM IDE WHERE Code = ?"), {code}),
             QStringLiteral("Sara"));
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT Sen FROM IDE WHERE Code = ?"), {code}),
             QStringLiteral("427"));
}

// Typing a number moves away without storing. Picks stay in the working row until the next storing
// point.
void TestFrmTest::optionLeftByTypingIsStoredAtNextStoringPoint() {
    const QString code = QStringLiteral("4");
    m_fixture->addTestTaker(code);
    begin(code);

    runSteps(QStringLiteral("pick3 type:5 expect:5"));
    // Question 5 has no pick yet, and question 1's pick is not in storage.
    QCOMPARE(checkedOption(), 0);
    QCOMPARE(m_fixture->answers(code).at(0), QString()); // typing stores nothing
    runSteps(QStringLiteral("pick2 type:1 expect:1"));
    // Question 1 shows 3 from the working row while its stored answer is still empty.
    QCOMPARE(checkedOption(), 3); // still in the working row

    button(QStringLiteral("CmdNext"))->click();
    const QStringList stored = m_fixture->answers(code);
    QCOMPARE(stored.at(0), QStringLiteral("3"));
    // One next stores both picks, question 1 at index 0 and question 5 at index 4.
    QCOMPARE(stored.at(4), QStringLiteral("2"));
}

void TestFrmTest::missingStatementShowsEmpty() {
    // Removes question 2's statement so its label must show empty text.
    m_fixture->exec(QStringLiteral("DELETE FROM QUS WHERE ID = '2'"));
    m_fixture->addTestTaker(QStringLiteral("1"));
    begin(QStringLiteral("1"));
    QVERIFY(!child<QLabel>(QStringLiteral("SkinLbl5"))->text().isEmpty());

    runSteps(QStringLiteral("next"));
    QCOMPARE(shownQuestion(), QStringLiteral("2"));
    QCOMPARE(child<QLabel>(QStringLiteral("SkinLbl5"))->text(), QString());

    runSteps(QStringLiteral("pick4 next expect:3"));
    // The answer to a question without a statement is still stored.
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(1), QStringLiteral("4"));
}

void TestFrmTest::failedStoreDuringRunIsRetried() {
    const QString code = QStringLiteral("9");
    m_fixture->addTestTaker(code);
    m_fixture->addAnswers(code);
    // Every UPDATE of Answer now fails, so each storing point reports an error instead of writing.
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    begin(code);
    m_dialogs->clear();

    runSteps(QStringLiteral("pick3 next expect:2"));
    // The move still happens, but with one error box titled as an error and carrying the database
    // message; nothing is stored.
    QCOMPARE(m_dialogs->entries().size(), 1);
    const ScriptedDialogs::Entry error = m_dialogs->entries().first();
    QCOMPARE(error.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QVERIFY2(error.text.contains(QStringLiteral("disk I/O error")), qPrintable(error.text));
    QCOMPARE(m_fixture->answers(code), emptyAnswers());

    // Past the last question: one error box for the one press, then "پايان".
    m_dialogs->clear();
    // Next on question 80 gives one error box for the press plus the end message.
    runSteps(QStringLiteral("pick1 type:80 pick5 next expect:80"));
    QCOMPARE(m_dialogs->entries().size(), 2);
    QCOMPARE(m_dialogs->entries().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{EndText});
    QCOMPARE(m_fixture->answers(code), emptyAnswers());

    // Every answer chosen is still in the working row; the next storing point writes them all.
    runSteps(QStringLiteral("type:1 expect:1"));
    // Back on question 1 the working row still holds its pick of 3.
    QCOMPARE(checkedOption(), 3);
    m_fixture->allowWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    m_dialogs->clear();
    runSteps(QStringLiteral("next"));
    // With writes allowed, one next stores every held pick without any dialog.
    QCOMPARE(m_dialogs->entries().size(), 0);
    QStringList expected = emptyAnswers();
    expected[0] = QStringLiteral("3");
    expected[1] = QStringLiteral("1");
    expected[79] = QStringLiteral("5");
    QCOMPARE(m_fixture->answers(code), expected);
}

void TestFrmTest::failedStoreOnExitKeepsWindow_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("way");
    // Each row pairs the table whose UPDATE fails with the way of leaving.
    QTest::newRow("answers, save and exit") << "Answer"
                                            << "Command5";
    QTest::newRow("answers, close box") << "Answer"
                                        << "close";
    QTest::newRow("particulars, save and exit") << "IDE"
                                                << "Command5";
    QTest::newRow("particulars, close box") << "IDE"
                                            << "close";
}

void TestFrmTest::failedStoreOnExitKeepsWindow() {
    QFETCH(QString, table);
    QFETCH(QString, way);
    const QString code = QStringLiteral("30");
    m_fixture->addTestTaker(code, {{QStringLiteral("FName"), QStringLiteral("Ali")}});
    begin(code);
    runSteps(QStringLiteral("pick3"));
    // setText changes the box without key events.
    box(QStringLiteral("Text3"))->setText(QStringLiteral("Sara"));
    m_fixture->failWrites(table, QStringLiteral("UPDATE"));
    m_dialogs->clear();

    // The same way of leaving is repeated after writes are allowed again.
    const auto leave = [&] {
        if (way == QLatin1String("Command5"))
            button(way)->click();
        else
            form()->close();
    };
    leave();

    // A failed store on leaving shows one error box, and the window stays open and running with
    // the pick and the edited name kept. The failing table keeps its old values.
    QCOMPARE(m_dialogs->entries().size(), 1);
    QCOMPARE(m_dialogs->entries().first().title, QStringLiteral("خطا"));
    QVERIFY(m_dialogs->entries().first().text.contains(QStringLiteral("disk I/O error")));
    QVERIFY(form()->isVisible());
    QVERIFY(form()->isRunning());
    QCOMPARE(checkedOption(), 3);
    QCOMPARE(box(QStringLiteral("Text3"))->text(), QStringLiteral("Sara"));
    const QString storedName =
        m_fixture->value(QStringLiteral("SELECT FName FROM IDE WHERE Code = ?"), {code});
    if (table == QLatin1String("Answer"))
        QCOMPARE(m_fixture->answers(code).at(0), QString());
    else
        QCOMPARE(storedName, QStringLiteral("Ali"));

    // The error box offers Yes and No. With no reply queued, the window stays open, as the checks
    // above expect.
    QCOMPARE(m_dialogs->entries().first().buttons, DialogService::Buttons::YesNo);

    m_fixture->allowWrites(table, QStringLiteral("UPDATE"));
    // Leaving again after writes are allowed closes the window and stores both the answer and the
    // name.
    leave();
    QVERIFY(!form()->isVisible());
    QCOMPARE(m_fixture->answers(code).at(0), QStringLiteral("3"));
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT FName FROM IDE WHERE Code = ?"), {code}),
             QStringLiteral("Sara"));
}

void TestFrmTest::failedStoreOnExitLetsTheUserGo() {
    const QString code = QStringLiteral("31");
    m_fixture->addTestTaker(code);
    begin(code);
    runSteps(QStringLiteral("pick3"));
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    // A Yes reply lets the user leave even though the answer was not stored.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    button(QStringLiteral("Command5"))->click();
    QVERIFY(!form()->isVisible());
    QCOMPARE(m_fixture->answers(code).at(0), QString());
}

void TestFrmTest::failedAnswerRowCreationOpensNothing() {
    m_fixture->addTestTaker(QStringLiteral("9"));
    // Creating the answer row fails: no window opens and no row exists, and the second dialog
    // entry is the error.
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("INSERT"));
    m_dialogs->pushInput(QStringLiteral("9"));

    StartTestRun(nullptr);

    QVERIFY(!form()->isVisible());
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 0);
    QCOMPARE(m_dialogs->entries().size(), 2);
    QCOMPARE(m_dialogs->entries().at(1).title, QStringLiteral("خطا"));
    QVERIFY(m_dialogs->entries().at(1).text.contains(QStringLiteral("disk I/O error")));

    m_fixture->allowWrites(QStringLiteral("Answer"), QStringLiteral("INSERT"));
    // With inserts allowed again, the same code opens and gets an empty row.
    open(QStringLiteral("9"));
    QCOMPARE(m_fixture->answers(QStringLiteral("9")), emptyAnswers());
}

void TestFrmTest::awkwardCodes_data() {
    // Each code is paired with a decoy that it must not be confused with, for example "50%" next
    // to "500", or inner and trailing blanks that differ by one character.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("decoy");
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O''Brien";
    QTest::newRow("percent") << "50%"
                             << "500";
    QTest::newRow("quote and backslash") << "a\"b\\c"
                                         << "a\"b\\\\c";
    QTest::newRow("inner blanks") << "12  34"
                                  << "12 34";
    QTest::newRow("1000 characters") << QString(1000, QLatin1Char('x')) << QString(999, 'x');
    QTest::newRow("Latin and Persian") << "Ali علي 7"
                                       << "Ali علي 7 ";
}

void TestFrmTest::awkwardCodes() {
    QFETCH(QString, code);
    QFETCH(QString, decoy);
    // Only the decoy has an answer row, so opening the code must create its own row and not reuse
    // the decoy's.
    m_fixture->addTestTaker(decoy, {{QStringLiteral("FName"), QStringLiteral("Decoy")}});
    m_fixture->addAnswers(decoy);
    m_fixture->addTestTaker(code, {{QStringLiteral("FName"), QStringLiteral("Found")}});

    begin(code);
    QCOMPARE(box(QStringLiteral("Text1"))->text(), code);
    QCOMPARE(box(QStringLiteral("Text3"))->text(), QStringLiteral("Found"));
    runSteps(QStringLiteral("pick5"));
    button(QStringLiteral("Command5"))->click();

    QVERIFY(!form()->isVisible());
    // Exactly one row belongs to the code, it holds the pick, and the decoy's row stays empty.
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT count(*) FROM Answer WHERE Code = ?"), {code}),
             QStringLiteral("1"));
    QCOMPARE(m_fixture->answers(code).at(0), QStringLiteral("5"));
    QCOMPARE(m_fixture->answers(decoy), emptyAnswers());
}

void TestFrmTest::codeInPersianDigitsIsFound() {
    m_fixture->addTestTaker(QStringLiteral("18"),
                            {{QStringLiteral("FName"), QStringLiteral("Found")}});
    // The code is typed with non-Latin digit characters. It is expected to be shown and stored as
    // "18".
    open(QStringLiteral("۱٨"));
    QCOMPARE(box(QStringLiteral("Text1"))->text(), QStringLiteral("18"));
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 1);
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT Code FROM Answer")), QStringLiteral("18"));
}

void TestFrmTest::failedReadIsNotNotFound() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    m_fixture->addAnswers(QStringLiteral("1"));
    // The form exists before IDE is renamed, so only the code lookup during StartTestRun meets the
    // missing table.
    FrmTest::instance();
    m_fixture->exec(QStringLiteral("ALTER TABLE \"IDE\" RENAME TO \"Gone\""));
    m_dialogs->pushInput(QStringLiteral("1"));

    StartTestRun(nullptr);

    // A failed read must not be reported as "not found"; an error box naming IDE is expected
    // instead.
    QVERIFY(!m_dialogs->timedTexts().contains(NotFoundText));
    bool reported = false;
    for (const ScriptedDialogs::Entry &entry : m_dialogs->entries())
        reported |= entry.kind == ScriptedDialogs::Kind::Message &&
                    entry.title == QStringLiteral("خطا") &&
                    entry.text.contains(QStringLiteral("IDE"));
    QVERIFY2(reported, qPrintable(m_dialogs->texts().join(QLatin1Char('|'))));
    QVERIFY(!form()->isVisible());
}

void TestFrmTest::escapeOnTheStartScreenCloses() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    open(QStringLiteral("1"));
    form()->activateWindow();
    // Key events go to the active window, so the test waits for activation before pressing Escape.
    QVERIFY(QTest::qWaitForWindowActive(form()));
    QTest::keyClick(form(), Qt::Key_Escape);
    // On the start screen Escape hides the window and leaves the start layout in place.
    QVERIFY(!form()->isVisible());
    QVERIFY(!form()->isRunning());
    QVERIFY(button(QStringLiteral("Command1"))->isVisibleTo(form()));
}

void TestFrmTest::keysChooseAndEnterMovesOn() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    begin(QStringLiteral("1"));
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    // Straight after the start: no tabbing through the particulars.
    QWidget *start = form()->focusWidget();
    QVERIFY(start);
    QTest::keyClick(start, Qt::Key_3);
    QCOMPARE(checkedOption(), 3);
    QTest::keyClick(form()->focusWidget(), Qt::Key_Return);
    verifyShown(2);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(0), QStringLiteral("3"));

    // A Persian digit chooses too; Enter moves on again.
    QTest::sendKeyEvent(QTest::Click, form()->focusWidget(), Qt::Key_unknown, QStringLiteral("۵"),
                        Qt::NoModifier);
    QCOMPARE(checkedOption(), 5);
    QTest::keyClick(form()->focusWidget(), Qt::Key_Enter);
    verifyShown(3);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(1), QStringLiteral("5"));

    // In a box the user types into, a digit is text, not a choice.
    QLineEdit *age = box(QStringLiteral("Text5"));
    age->setFocus();
    QTest::keyClick(age, Qt::Key_4);
    // In Text5 a digit is entered as text, and question 3 stays unanswered.
    QCOMPARE(age->text(), QStringLiteral("4"));
    QCOMPARE(checkedOption(), 0);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFrmTest)
#include "tst_frmtest.moc"
