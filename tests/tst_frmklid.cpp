/*
 * Drives the scoring window through its widgets and checks the results both on screen and in the
 * database, one test-taker code at a time. Each test builds a fresh ProgramFixture database and a
 * ScriptedDialogs queue in init, then calls choose to feed a code to the input prompt. Dialog
 * replies must be queued before the click that raises them. Assertions read the score boxes, the
 * stored score fields, and the dialog log. cleanup tears everything down and flushes deferred
 * deletes so no window outlives the fixture it reads from.
 */
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/navigation.h"
#include "data/datacontrol.h"
#include "programfixture.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "scripteddialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kelvane;

namespace {

// Expected message texts are compared character for character with what the window shows, so any
// change in letter forms or spacing breaks the tests.
const QString kSaved = QStringLiteral("اطلاعات با موفقيت محاسبه و ذخيره شد");
const QString kChangesSaved = QStringLiteral("تغييرات ذخيره شد");
const QString kNoCode = QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
const QString kNotFound = QStringLiteral("فردي با اين مشخصات وجود ندارد");
const QString kUnanswered = QStringLiteral("شما به سوالات زير پاسخ نداده ايد");

// kScoreBoxes and kScoreFields are parallel lists in scale order: entry i of each names the same
// scale. This lets scoreBoxTexts and storedScores be compared against one expected list.
const QStringList kScoreBoxes{QStringLiteral("Text2"),  QStringLiteral("Text4"),
                              QStringLiteral("Text14"), QStringLiteral("Text17"),
                              QStringLiteral("Text18"), QStringLiteral("Txt6"),
                              QStringLiteral("Text23"), QStringLiteral("Text22")};
const QStringList kScoreFields{QStringLiteral("zabani"),    QStringLiteral("manteghi"),
                               QStringLiteral("fazaee"),    QStringLiteral("badani"),
                               QStringLiteral("meynfardi"), QStringLiteral("daronfardi"),
                               QStringLiteral("mouzical"),  QStringLiteral("tabeatgara")};

// Gives eighty equal answers, one per question. With ten questions per scale, every scale scores
// ten times the answer: "2" gives 20 throughout, "5" gives 50.
QStringList filled(const QString &answer) {
    return QStringList(80, answer);
}

// Scale k's questions all answered (k - 1) % 5 + 1: scores 10, 20, 30, 40, 50, 10, 20, 30.
QStringList stepped() {
    // Question n belongs to scale (n - 1) % 8 + 1. For example, n = 6 gives 5 % 8 = 5, then 5 % 5
    // = 0, then +1 = 1. n = 8 gives 7 % 5 = 2, then 3. Each block of eight repeats the answers 1,
    // 2, 3, 4, 5, 1, 2, 3.
    QStringList answers;
    for (int n = 1; n <= 80; ++n)
        answers << QString::number((n - 1) % 8 % 5 + 1);
    return answers;
}
// Ten answers per scale times the stepped answers 1, 2, 3, 4, 5, 1, 2, 3 gives these scores.
const QStringList kSteppedScores{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                 QStringLiteral("40"), QStringLiteral("50"), QStringLiteral("10"),
                                 QStringLiteral("20"), QStringLiteral("30")};

} // namespace

// QTest runs init before each private slot and cleanup after it. Each slot named with _data
// supplies the rows its namesake fetches with QFETCH.
class TestFrmkLID : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyCodeChangesNothing();
    void unknownCodeHidesPanels_data();
    void unknownCodeHidesPanels();
    void scoresShownInScaleOrderAndStored();
    void unansweredWarning_data();
    void unansweredWarning();
    void choosingAgainRescores();
    void codeIsPlainText_data();
    void codeIsPlainText();
    void particularsSaved();
    void failedWriteReportedInsteadOfSuccess_data();
    void failedWriteReportedInsteadOfSuccess();
    void typedParticularsStoredWhenLeft_data();
    void typedParticularsStoredWhenLeft();
    void failedStoreOfTypedParticularsKeepsThem();
    void profileOnlyOnceChosen();
    void helpPanel();
    void unloadShowsMainWindow_data();
    void unloadShowsMainWindow();
    void codeInPersianDigitsIsFound();
    void failedReadIsNotNotFound();
    void ageTakesDigitsOnly_data();
    void ageTakesDigitsOnly();

private:
    void choose(const QString &code);
    QLineEdit *box(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QFrame *panel(const QString &name) const;
    QStringList scoreBoxTexts() const;
    QStringList storedScores(const QString &code);

    // Both the fixture and the dialogs are owned here and recreated per test, so no state carries
    // over between tests.
    ProgramFixture *m_fixture = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;
    // QPointer turns null once the window deletes itself on closing, which the unload tests check
    // with !m_window.
    QPointer<FrmkLID> m_window;
};

// The fixture comes first so the window opens against a fresh database, and the dialogs exist
// before any prompt can be raised.
void TestFrmkLID::init() {
    m_fixture = new ProgramFixture;
    m_dialogs = new ScriptedDialogs;
    // Opened as the main window opens it, so closing it goes back the way app/ decides.
    m_window = openScoringWindow();
    // Tests start with the window hidden. Those that need key focus, a visible close or a close
    // prompt call show() themselves.
    m_window->hide();
}

// The window, profile sheet and main window go first; deleting a null pointer does nothing.
// Flushing DeferredDelete then destroys anything queued with deleteLater while the dialogs and
// fixture still exist.
void TestFrmkLID::cleanup() {
    delete m_window;
    delete Frmp::loaded();
    delete MainWindowHost::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_dialogs;
    delete m_fixture;
}

// The reply is queued before the click because Command1 raises the input dialog during the click,
// and the dialog answers from this queue.
void TestFrmkLID::choose(const QString &code) {
    m_dialogs->pushInput(code);
    button(QStringLiteral("Command1"))->click();
}

// qFatal stops the whole run, so a renamed or missing widget fails loudly instead of returning
// null and crashing later.
QLineEdit *TestFrmkLID::box(const QString &name) const {
    QLineEdit *edit = m_window->findChild<QLineEdit *>(name);
    if (!edit)
        qFatal("no box %s", qPrintable(name));
    return edit;
}

QPushButton *TestFrmkLID::button(const QString &name) const {
    QPushButton *command = m_window->findChild<QPushButton *>(name);
    if (!command)
        qFatal("no command %s", qPrintable(name));
    return command;
}

// Unlike box and button, a missing frame comes back as null.
QFrame *TestFrmkLID::panel(const QString &name) const {
    return m_window->findChild<QFrame *>(name);
}

QStringList TestFrmkLID::scoreBoxTexts() const {
    QStringList texts;
    for (const QString &name : kScoreBoxes)
        texts << box(name)->text();
    return texts;
}

// The code is bound as a parameter, so codes containing quotes, backslashes or a thousand
// characters are matched exactly. In the tests below, an unscored row compares equal to eight
// empty strings.
QStringList TestFrmkLID::storedScores(const QString &code) {
    QStringList scores;
    for (const QString &field : kScoreFields)
        scores << m_fixture->value(
            QStringLiteral("SELECT \"%1\" FROM \"IDE\" WHERE \"Code\" = ?").arg(field), {code});
    return scores;
}

// Test-taker 1 has answers, so a later choose of "1" has something to score: filled("2") shows 20
// in Text2.
void TestFrmkLID::emptyCodeChangesNothing() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    m_fixture->addAnswers(QStringLiteral("1"), filled(QStringLiteral("2")));

    choose(QString());
    // Only two dialog entries appear: the input prompt and the timed message. No warning or error
    // box follows.
    QCOMPARE(m_dialogs->entries().size(), 2);
    const ScriptedDialogs::Entry input = m_dialogs->entries().at(0);
    QCOMPARE(input.kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(input.text, QStringLiteral(" Enter Number "));
    QCOMPARE(input.title, QStringLiteral(" کد آزمودني را وارد کنيد"));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{kNoCode});
    QVERIFY(panel(QStringLiteral("Frame5"))->isHidden());
    QVERIFY(panel(QStringLiteral("Frame3"))->isHidden());

    // From the chosen state, a cancelled input leaves the test-taker on screen.
    choose(QStringLiteral("1"));
    QVERIFY(m_window->isChosen());
    m_dialogs->clear();
    choose(QString());
    QCOMPARE(m_dialogs->timedTexts(), QStringList{kNoCode});
    QVERIFY(m_window->isChosen());
    QCOMPARE(box(QStringLiteral("Text15"))->text(), QStringLiteral("1"));
    QCOMPARE(box(QStringLiteral("Text2"))->text(), QStringLiteral("20"));
}

// Each row is a near miss of the stored code "12": another number, a leading blank, a leading
// zero, or quote text. None may match, so the lookup must compare the code exactly.
void TestFrmkLID::unknownCodeHidesPanels_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << QStringLiteral("99");
    QTest::newRow("leading blank") << QStringLiteral(" 12");
    QTest::newRow("leading zero") << QStringLiteral("012");
    QTest::newRow("apostrophe") << QStringLiteral("12' OR '1'='1");
}

void TestFrmkLID::unknownCodeHidesPanels() {
    QFETCH(QString, code);
    m_fixture->addTestTaker(QStringLiteral("12"));
    m_fixture->addAnswers(QStringLiteral("12"), filled(QStringLiteral("3")));
    // The first choice succeeds, so the test can show that a failed lookup also clears the
    // previous test-taker and hides both panels.
    choose(QStringLiteral("12"));
    QVERIFY(m_window->isChosen());
    m_dialogs->clear();

    choose(code);
    QCOMPARE(m_dialogs->timedTexts(), QStringList{kNotFound});
    QCOMPARE(m_dialogs->entries().size(), 2); // the input box and the message, no warning
    QVERIFY(panel(QStringLiteral("Frame5"))->isHidden());
    QVERIFY(panel(QStringLiteral("Frame3"))->isHidden());
    QVERIFY(!m_window->isChosen());
}

// Test-taker 6 has no answers. Its score fields must stay empty, showing that scoring writes only
// the chosen row.
void TestFrmkLID::scoresShownInScaleOrderAndStored() {
    m_fixture->addTestTaker(QStringLiteral("5"),
                            {{QStringLiteral("FName"), QStringLiteral("علي")},
                             {QStringLiteral("LName"), QStringLiteral("رضايي")},
                             {QStringLiteral("Sen"), QStringLiteral("31")},
                             {QStringLiteral("Group"), QStringLiteral("C")},
                             {QStringLiteral("Date"), QStringLiteral("1402/01/05")}});
    m_fixture->addAnswers(QStringLiteral("5"), stepped());
    m_fixture->addTestTaker(QStringLiteral("6"));

    choose(QStringLiteral("5"));

    QVERIFY(!panel(QStringLiteral("Frame5"))->isHidden());
    QVERIFY(!panel(QStringLiteral("Frame3"))->isHidden());
    QCOMPARE(box(QStringLiteral("Text15"))->text(), QStringLiteral("5"));
    QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("علي"));
    QCOMPARE(box(QStringLiteral("Text12"))->text(), QStringLiteral("رضايي"));
    QCOMPARE(box(QStringLiteral("Text6"))->text(), QStringLiteral("31"));
    QCOMPARE(box(QStringLiteral("Txtgroup"))->text(), QStringLiteral("C"));
    QCOMPARE(box(QStringLiteral("Text8"))->text(), QStringLiteral("1402/01/05"));

    QCOMPARE(scoreBoxTexts(), kSteppedScores);
    QCOMPARE(storedScores(QStringLiteral("5")), kSteppedScores);
    QCOMPARE(storedScores(QStringLiteral("6")), QStringList(8, QString()));
    QCOMPARE(m_dialogs->entries().size(), 2); // no warning
    QCOMPARE(m_dialogs->timedTexts(), QStringList{kSaved});
}

void TestFrmkLID::unansweredWarning_data() {
    QTest::addColumn<bool>("hasAnswerRow");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("score");

    // Questions 1 to 8 fall in eight different scales. Blanking them removes one answer of 5 from
    // each scale, so each scores 50 - 5 = 45.
    QStringList firstEightEmpty = filled(QStringLiteral("5"));
    for (int n = 0; n < 8; ++n)
        firstEightEmpty[n] = QStringLiteral(""); // stored empty, not NULL
    // Each question number is padded as " n  ". For questions 1 to 8 this produces the exact list
    // expected in the first row.
    QString everyQuestion;
    for (int n = 1; n <= 80; ++n)
        everyQuestion += QStringLiteral(" %1  ").arg(n);

    QTest::newRow("questions 1-8")
        << true << firstEightEmpty << QStringLiteral(" 1   2   3   4   5   6   7   8  ")
        << QStringLiteral("45");
    // An answer row with no values and no answer row at all are treated alike: all eighty
    // questions are listed and every scale scores 0.
    QTest::newRow("empty answer row")
        << true << QStringList() << everyQuestion << QStringLiteral("0");
    QTest::newRow("no answer row")
        << false << QStringList() << everyQuestion << QStringLiteral("0");
}

void TestFrmkLID::unansweredWarning() {
    QFETCH(bool, hasAnswerRow);
    QFETCH(QStringList, answers);
    QFETCH(QString, list);
    QFETCH(QString, score);
    m_fixture->addTestTaker(QStringLiteral("8"));
    if (hasAnswerRow)
        m_fixture->addAnswers(QStringLiteral("8"), answers);

    // The flag is captured when the warning box shows. It proves the panels were already up, with
    // the test-taker chosen, before the warning appeared.
    bool panelsUp = false;
    m_dialogs->onShow([&](const ScriptedDialogs::Entry &entry) {
        if (entry.kind == ScriptedDialogs::Kind::Message)
            panelsUp = m_window->isChosen();
    });
    choose(QStringLiteral("8"));

    // The three entries are the input prompt, the warning and the timed success message, in that
    // order.
    QCOMPARE(m_dialogs->entries().size(), 3);
    const ScriptedDialogs::Entry warning = m_dialogs->entries().at(1);
    QCOMPARE(warning.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(warning.title, QStringLiteral("خطا"));
    QCOMPARE(warning.icon, DialogService::Icon::Warning);
    QCOMPARE(warning.buttons, DialogService::Buttons::Ok);
    QCOMPARE(warning.text, kUnanswered + QStringLiteral("\r\n\r\n") + list);
    QVERIFY(panelsUp);

    // Scoring goes on after the warning, each unanswered question counting 0.
    QCOMPARE(scoreBoxTexts(), QStringList(8, score));
    QCOMPARE(storedScores(QStringLiteral("8")), QStringList(8, score));
    QCOMPARE(m_dialogs->entries().at(2).text, kSaved);
}

void TestFrmkLID::choosingAgainRescores() {
    m_fixture->addTestTaker(QStringLiteral("1"), {{QStringLiteral("FName"), QStringLiteral("A")}});
    m_fixture->addAnswers(QStringLiteral("1"), stepped());
    m_fixture->addTestTaker(QStringLiteral("2"), {{QStringLiteral("FName"), QStringLiteral("B")}});
    m_fixture->addAnswers(QStringLiteral("2"), filled(QStringLiteral("4")));

    // Choosing the same code twice scores and saves it twice. Each time the success message shows,
    // and the stored scores stay the same.
    choose(QStringLiteral("1"));
    choose(QStringLiteral("1"));
    QCOMPARE(m_dialogs->timedTexts(), (QStringList{kSaved, kSaved}));
    QCOMPARE(storedScores(QStringLiteral("1")), kSteppedScores);

    choose(QStringLiteral("2"));
    QCOMPARE(box(QStringLiteral("Text15"))->text(), QStringLiteral("2"));
    QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("B"));
    QCOMPARE(scoreBoxTexts(), QStringList(8, QStringLiteral("40")));
    QCOMPARE(storedScores(QStringLiteral("2")), QStringList(8, QStringLiteral("40")));

    // Answers changed elsewhere since the window opened are seen at the next choice.
    m_fixture->exec(QStringLiteral("UPDATE \"Answer\" SET \"1\" = '1' WHERE \"Code\" = '2'"));
    choose(QStringLiteral("2"));
    QCOMPARE(box(QStringLiteral("Text2"))->text(), QStringLiteral("37"));
    QCOMPARE(storedScores(QStringLiteral("2")).first(), QStringLiteral("37"));
    // Rescoring test-taker 2 leaves test-taker 1's row as it was.
    QCOMPARE(storedScores(QStringLiteral("1")), kSteppedScores);
}

void TestFrmkLID::codeIsPlainText_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("apostrophe") << QStringLiteral("o'brien");
    QTest::newRow("double quote") << QStringLiteral("a\"b");
    QTest::newRow("backslash") << QStringLiteral("c:\\x");
    QTest::newRow("percent") << QStringLiteral("50%");
    QTest::newRow("inner blanks") << QStringLiteral("1  2");
    QTest::newRow("mixed scripts") << QStringLiteral("Ali علي 7");
    QTest::newRow("1000 characters") << QString(1000, QLatin1Char('9'));
}

void TestFrmkLID::codeIsPlainText() {
    QFETCH(QString, code);
    m_fixture->addTestTaker(code);
    m_fixture->addAnswers(code, filled(QStringLiteral("2")));
    // Near misses that a pattern or a trimmed comparison would also find.
    const QString decoy = code.left(code.size() - 1) + QLatin1Char('_');
    m_fixture->addTestTaker(decoy);
    m_fixture->addAnswers(decoy, filled(QStringLiteral("5")));
    m_fixture->addTestTaker(QLatin1Char(' ') + code);

    choose(code);
    QCOMPARE(box(QStringLiteral("Text15"))->text(), code);
    // Only the exact code is scored, with filled("2") giving 20 per scale. Both near misses stay
    // unscored.
    QCOMPARE(storedScores(code), QStringList(8, QStringLiteral("20")));
    QCOMPARE(storedScores(decoy), QStringList(8, QString()));
    QCOMPARE(storedScores(QLatin1Char(' ') + code), QStringList(8, QString()));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{kSaved});
}

void TestFrmkLID::particularsSaved() {
    m_fixture->addTestTaker(QStringLiteral("3"), {{QStringLiteral("FName"), QStringLiteral("old")},
                                                  {QStringLiteral("Group"), QStringLiteral("B")}});
    m_fixture->addAnswers(QStringLiteral("3"), filled(QStringLiteral("1")));
    choose(QStringLiteral("3"));
    m_dialogs->clear();

    // The name mixes quotes, a backslash, a percent sign and three hundred repeats of one letter.
    // This checks that the text is stored verbatim and at full length.
    const QString name = QStringLiteral("زهرا 'Z' \"q\" \\ 10% ") + QString(300, QChar(0x06CC));
    box(QStringLiteral("Text3(3)"))->setText(name);
    // Four digits are set, but the stored value has three, as the existing note explains.
    box(QStringLiteral("Text6"))->setText(QStringLiteral("1234"));
    box(QStringLiteral("Text7"))->setText(QStringLiteral("ليسانس"));
    button(QStringLiteral("Cmdsave"))->click();

    QCOMPARE(m_dialogs->timedTexts(), QStringList{kChangesSaved});
    auto stored = [this](const char *field) {
        return m_fixture->value(
            QStringLiteral("SELECT \"%1\" FROM \"IDE\" WHERE \"Code\" = '3'").arg(field));
    };
    QCOMPARE(stored("FName"), name);
    QCOMPARE(stored("Sen"), QStringLiteral("123")); // the age box takes three characters
    QCOMPARE(stored("Tahsil"), QStringLiteral("ليسانس"));
    // Group was not touched on screen and keeps its stored value.
    QCOMPARE(stored("Group"), QStringLiteral("B"));
    // The particulars' own view of the row never held the new scores: they must survive.
    QCOMPARE(storedScores(QStringLiteral("3")), QStringList(8, QStringLiteral("10")));
}

void TestFrmkLID::failedWriteReportedInsteadOfSuccess_data() {
    QTest::addColumn<bool>("particulars");
    QTest::newRow("scores") << false;
    QTest::newRow("particulars") << true;
}

// Each row ends with the same screen state: scores of 50 from filled("5"). The rows differ only in
// whether the score write came before or after the failure was switched on.
void TestFrmkLID::failedWriteReportedInsteadOfSuccess() {
    QFETCH(bool, particulars);
    m_fixture->addTestTaker(QStringLiteral("4"),
                            {{QStringLiteral("FName"), QStringLiteral("old")}});
    m_fixture->addAnswers(QStringLiteral("4"), filled(QStringLiteral("5")));
    // In the particulars row, the code is chosen before writes start failing, so the scores are
    // stored first and only the later save fails.
    if (particulars)
        choose(QStringLiteral("4"));
    // From here on, every UPDATE on the IDE table fails.
    m_fixture->failWrites(QStringLiteral("IDE"), QStringLiteral("UPDATE"));
    m_dialogs->clear();

    QString success;
    if (particulars) {
        box(QStringLiteral("Text3(3)"))->setText(QStringLiteral("new"));
        button(QStringLiteral("Cmdsave"))->click();
        success = kChangesSaved;
    } else {
        choose(QStringLiteral("4"));
        success = kSaved;
    }

    const ScriptedDialogs::Entry error = m_dialogs->entries().last();
    QCOMPARE(error.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(error.title, QStringLiteral("خطا"));
    // The error box passes on the database's own message rather than a generic one.
    QVERIFY2(error.text.contains(QStringLiteral("disk I/O error")), qPrintable(error.text));
    QVERIFY(!m_dialogs->timedTexts().contains(success));

    // What was computed or typed stays on screen; nothing new reached the file.
    QCOMPARE(scoreBoxTexts(), QStringList(8, QStringLiteral("50")));
    if (particulars) {
        QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("new"));
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"FName\" FROM \"IDE\"")),
                 QStringLiteral("old"));
    } else {
        // The score write was the first UPDATE after the failure was switched on, so the row keeps
        // no scores.
        QCOMPARE(storedScores(QStringLiteral("4")), QStringList(8, QString()));
    }
}

// These are the ways of leaving the chosen test-taker: choosing the same code, choosing another,
// choosing an unknown one, the Command4 button, and the close box. Every one must first store the
// name typed into Text3(3).
void TestFrmkLID::typedParticularsStoredWhenLeft_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("same code again") << QStringLiteral("3");
    QTest::newRow("another code") << QStringLiteral("4");
    QTest::newRow("unknown code") << QStringLiteral("77");
    QTest::newRow("Command4") << QStringLiteral("Command4");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestFrmkLID::typedParticularsStoredWhenLeft() {
    QFETCH(QString, how);
    m_fixture->addTestTaker(QStringLiteral("3"),
                            {{QStringLiteral("FName"), QStringLiteral("old")}});
    m_fixture->addAnswers(QStringLiteral("3"), filled(QStringLiteral("2")));
    m_fixture->addTestTaker(QStringLiteral("4"), {{QStringLiteral("FName"), QStringLiteral("B")}});
    m_fixture->addAnswers(QStringLiteral("4"), filled(QStringLiteral("4")));
    // Shown, because close() and Command4 act on a visible window.
    m_window->show();
    choose(QStringLiteral("3"));
    box(QStringLiteral("Text3(3)"))->setText(QStringLiteral("new"));
    m_dialogs->clear();

    if (how == QLatin1String("Command4")) {
        button(how)->click();
    } else if (how == QLatin1String("close")) {
        m_window->close();
    } else {
        choose(how);
    }
    // Closing queues the window for deletion. Flushing makes that deletion happen before m_window
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"FName\" FROM \"IDE\" WHERE \"Code\" = '3'")),
             QStringLiteral("new"));
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"FName\" FROM \"IDE\" WHERE \"Code\" = '4'")),
             QStringLiteral("B"));
    // The store happens silently, with no message box. Only input prompts and timed texts may
    // appear.
    for (const ScriptedDialogs::Entry &entry : m_dialogs->entries())
        QVERIFY2(entry.kind != ScriptedDialogs::Kind::Message, qPrintable(entry.text));
    if (how == QLatin1String("Command4") || how == QLatin1String("close")) {
        QVERIFY(!m_window);
        QVERIFY(MainWindowHost::loaded());
    } else if (how == QLatin1String("3")) {
        QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("new"));
        QCOMPARE(m_dialogs->timedTexts(), QStringList{kSaved});
    }
}

// The typed name must survive a failed store: the window stays on the test-taker and closing asks
// before dropping the edit.
void TestFrmkLID::failedStoreOfTypedParticularsKeepsThem() {
    m_fixture->addTestTaker(QStringLiteral("3"),
                            {{QStringLiteral("FName"), QStringLiteral("old")}});
    m_fixture->addAnswers(QStringLiteral("3"), filled(QStringLiteral("2")));
    m_fixture->addTestTaker(QStringLiteral("4"));
    m_fixture->addAnswers(QStringLiteral("4"), filled(QStringLiteral("4")));
    m_window->show();
    choose(QStringLiteral("3"));
    box(QStringLiteral("Text3(3)"))->setText(QStringLiteral("new"));
    m_fixture->failWrites(QStringLiteral("IDE"), QStringLiteral("UPDATE"));
    m_dialogs->clear();

    // Choosing another test-taker reports the failure and keeps the one on screen.
    choose(QStringLiteral("4"));
    // Only the input prompt and the error appear. Choosing test-taker 4 never starts, so no
    // success message follows.
    QCOMPARE(m_dialogs->entries().size(), 2);
    const ScriptedDialogs::Entry error = m_dialogs->entries().at(1);
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QVERIFY2(error.text.contains(QStringLiteral("disk I/O error")), qPrintable(error.text));
    QVERIFY(m_window->isChosen());
    QCOMPARE(box(QStringLiteral("Text15"))->text(), QStringLiteral("3"));
    QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("new"));

    // Closing asks; No keeps the window and the typed text.
    m_dialogs->clear();
    // The reply is queued before close so the close question is answered No. close() then returns
    // false and the window stays.
    m_dialogs->pushReply(DialogService::Reply::No);
    QVERIFY(!m_window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window && m_window->isVisible());
    QCOMPARE(m_dialogs->entries().size(), 1);
    QCOMPARE(m_dialogs->entries().first().buttons, DialogService::Buttons::YesNo);
    QCOMPARE(box(QStringLiteral("Text3(3)"))->text(), QStringLiteral("new"));
    // The main window is loaded only after the scoring window actually goes away.
    QVERIFY(!MainWindowHost::loaded());

    // Yes lets the edits go.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    QVERIFY(m_window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(MainWindowHost::loaded());
    // Yes closes without storing, and the failing UPDATE never reached the row, so FName is
    // unchanged.
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"FName\" FROM \"IDE\" WHERE \"Code\" = '3'")),
             QStringLiteral("old"));
}

void TestFrmkLID::profileOnlyOnceChosen() {
    m_fixture->addTestTaker(QStringLiteral("9"),
                            {{QStringLiteral("FName"), QStringLiteral("Sara")}});
    m_fixture->addAnswers(QStringLiteral("9"), stepped());

    // Cmdprof opens nothing until a code is chosen, both before any choice and after an unknown
    // code.
    button(QStringLiteral("Cmdprof"))->click();
    QVERIFY(!Frmp::loaded());
    choose(QStringLiteral("77"));
    button(QStringLiteral("Cmdprof"))->click();
    QVERIFY(!Frmp::loaded());

    choose(QStringLiteral("9"));
    button(QStringLiteral("Cmdprof"))->click();
    Frmp *sheet = Frmp::loaded();
    QVERIFY(sheet);
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("lblSID(0)"))->text(), QStringLiteral("9"));
    // Label index 4 shows 50, the fifth entry of kSteppedScores.
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("LblKHAM(4)"))->text(),
             QStringLiteral("50"));
    QCOMPARE(sheet->barWidthTwips(4), 8250);
}

void TestFrmkLID::helpPanel() {
    const QStringList lines{
        QStringLiteral("در اين قسمت از نرم افزار ابتدا روي انتخاب آزمودني "),
        QStringLiteral("کليک کرده سپس کد آزمودني را وارد کنيد و دکمه "),
        QStringLiteral("اينتر را فشار دهيد نتيجه آزمون نمايش داده و ذخيره "),
        QStringLiteral("خواهد شد در صورتيکه تمايل داريد نتيجه آزمون را "),
        QStringLiteral("پرينت بگيريد روي دکمه پروفايل کليک کنيد و در صورتيکه تمايل به پرينت نتيجه "
                       "آزمون "),
        QStringLiteral("کل آزمودنيها را داريد روي دکمه پرينت کل آزمودنيها "),
        QStringLiteral("کليک کنيد")};
    // helpText ends every line, the last included, with CRLF.
    QCOMPARE(FrmkLID::helpText(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // These check that the help text keeps these two letter forms and does not swap in lookalikes.
    QVERIFY(FrmkLID::helpText().contains(QChar(0x06A9))); // keheh
    QVERIFY(FrmkLID::helpText().contains(QChar(0x064A))); // Arabic yeh

    auto *text = m_window->findChild<QPlainTextEdit *>(QStringLiteral("Text21"));
    QVERIFY(text->isReadOnly());
    // The read-only panel shows the same lines with LF line ends instead of CRLF.
    QCOMPARE(text->toPlainText(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    QFrame *help = panel(QStringLiteral("Frame2"));
    QVERIFY(help->isHidden());
    // Command2 opens the help frame and Command7 hides it again, with no dialog at any point.
    button(QStringLiteral("Command2"))->click();
    QVERIFY(!help->isHidden());
    button(QStringLiteral("Command7"))->click();
    QVERIFY(help->isHidden());
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestFrmkLID::unloadShowsMainWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Command4") << QStringLiteral("Command4");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestFrmkLID::unloadShowsMainWindow() {
    QFETCH(QString, how);
    // The main window is not loaded yet, so the check after unloading shows that leaving the
    // window brings it up.
    QVERIFY(!MainWindowHost::loaded());
    m_window->show();
    if (how == QLatin1String("Command4")) {
        QCOMPARE(button(how)->text(), QStringLiteral(" خروج"));
        button(how)->click();
    } else if (how == QLatin1String("Esc")) {
        // A key event reaches only the active window, so the test waits for activation before
        // sending Escape.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Escape);
    } else {
        m_window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    Frm1 *main = MainWindowHost::loaded();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    // All three ways of leaving set the same flag value on the main window.
    QCOMPARE(main->leaveFlag(), QStringLiteral("2"));
}

void TestFrmkLID::codeInPersianDigitsIsFound() {
    m_fixture->addTestTaker(QStringLiteral("27"));
    m_fixture->addAnswers(QStringLiteral("27"), stepped());
    // Digits in other scripts are mapped to ASCII before lookup. Text15 shows the mapped code, and
    // the scores are stored under it.
    choose(QStringLiteral("۲٧"));
    QVERIFY(m_window->isChosen());
    QCOMPARE(box(QStringLiteral("Text15"))->text(), QStringLiteral("27"));
    QCOMPARE(storedScores(QStringLiteral("27")), kSteppedScores);
}

void TestFrmkLID::failedReadIsNotNotFound() {
    m_fixture->addTestTaker(QStringLiteral("1"));
    m_fixture->addAnswers(QStringLiteral("1"), stepped());
    choose(QStringLiteral("1"));
    QVERIFY(m_window->isChosen());
    m_dialogs->clear();
    // Renaming the table makes the next read fail. That failure must be reported as an error
    // naming IDE, not as "not found" and not as saved.
    m_fixture->exec(QStringLiteral("ALTER TABLE \"IDE\" RENAME TO \"Gone\""));

    choose(QStringLiteral("1"));

    QVERIFY(!m_dialogs->timedTexts().contains(kNotFound));
    QVERIFY(!m_dialogs->timedTexts().contains(kSaved));
    QCOMPARE(m_dialogs->entries().last().title, QStringLiteral("خطا"));
    QVERIFY2(m_dialogs->entries().last().text.contains(QStringLiteral("IDE")),
             qPrintable(m_dialogs->entries().last().text));
}

// Persian digits are turned into ASCII digits, letters and the emoji are dropped, and at most
// three characters are kept.
void TestFrmkLID::ageTakesDigitsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << "42"
                            << "42";
    QTest::newRow("Persian digits") << QStringLiteral("۴۲") << "42";
    QTest::newRow("an emoji") << QStringLiteral("4\U0001F600") << "4";
    QTest::newRow("letters") << "4a"
                             << "4";
    QTest::newRow("at most three") << "1234"
                                   << "123";
}

void TestFrmkLID::ageTakesDigitsOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Sen starts empty, so the box holds only what is typed here.
    m_fixture->addTestTaker(QStringLiteral("1"), {{QStringLiteral("Sen"), QStringLiteral("")}});
    m_fixture->addAnswers(QStringLiteral("1"), stepped());
    m_window->show();
    choose(QStringLiteral("1"));
    QLineEdit *age = box(QStringLiteral("Text6"));
    age->setFocus();
    for (int i = 0; i < typed.size(); ++i) {
        // One typed character at a time, as the keyboard delivers it (an emoji is one).
        const int length = typed.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, age, Qt::Key_unknown, typed.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
    QCOMPARE(age->text(), shown);
    button(QStringLiteral("Cmdsave"))->click();
    // The value stored on save matches what the box showed.
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT \"Sen\" FROM \"IDE\" WHERE \"Code\" = '1'")),
             shown);
}

// QTEST_MAIN creates the application object that widgets need and runs every private slot of
// TestFrmkLID.
QTEST_MAIN(TestFrmkLID)
#include "tst_frmklid.moc"
