/*
 * Drives the answer-sheet window that OpenAnswerSheet returns, backed by a ProgramFixture database
 * and recorded dialogs. A code entered in Text4 and confirmed by Command3 or Enter selects a
 * test-taker: it shows the name in Text10 and that test-taker's 80 stored answers in the Txt1
 * boxes of the hidden grid, creating an empty Answer row if none exists. Each accepted key stores
 * its answer at once, except box 80, whose value waits until the next keystroke, Command1, or
 * leaving by Command2, Esc or the close box. Write failures injected with failWrites must leave
 * the window, the selection and the typed answers in place. Text13 is a save counter that goes
 * back to 0 at 20 and on Command1.
 */
#include "common/layout.h"
#include "testing/frmpas2.h"

#include "programfixture.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace kelvane;

namespace {

// The expected texts are compared character for character, so their letter forms matter;
// textsUseTheirLetterForms pins them.
const QString Instructions = QStringLiteral(
    "جهت گزينه به هيچ وجه عدد1 ، گزينه تاحداندکي عدد 2 ، گزينه به مقدار متوسط عدد 3 ، گزينه تا حد "
    "زيادي عدد 4 ، گزينه کاملا عدد 5، و گزينه هاي بدون پاسخ عدد 0 را وارد نماييد");
const QString NeedCode = QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
const QString NoPerson = QStringLiteral("فردي با اين مشخصات وجود ندارد");
const QString FirstSelect =
    QStringLiteral("ابتدا کدآزمودني مورد نظر را وارد نموده سپس روي انتخاب آزمودني کليک كنيد");
const QString Saved = QStringLiteral("تغييرات با موفقيت ذخيره گرديد");

// Converts each of the four values with twips on its own, so expected rectangles line up with
// geometry laid out in twips.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

QStringList emptyAnswers() {
    return QStringList(80, QStringLiteral("")); // stored empty, not NULL
}

// Answers as the test run leaves them: a digit 1 to 5 for each statement.
QStringList testRunAnswers(int seed) {
    QStringList answers;
    // Yields only the digits 1 to 5. For example, seed 3 gives 4, 2, 5, 3, 1 for statements 1 to
    // 5, and the pattern repeats every five statements.
    for (int n = 1; n <= 80; ++n)
        answers << QString::number((n * seed) % 5 + 1);
    return answers;
}

} // namespace

class TestFrmpas2 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensModallyWithItsLayout();
    void gridGeometry_data();
    void gridGeometry();
    void sheetIsLightBlue();
    void textsUseTheirLetterForms();

    void selectionMessages_data();
    void selectionMessages();
    void unknownCodeKeepsPreviousSelection();
    void displayCodingShowsStoredAnswersWithoutCounting();

    void typingCoding_data();
    void typingCoding();
    void refusedKeysChangeNothing_data();
    void refusedKeysChangeNothing();
    void saveCounterComesBackToZeroAtTwenty();
    void digitTypedIntoAFilledBoxReplacesIt_data();
    void digitTypedIntoAFilledBoxReplacesIt();
    void codeTypedInPersianDigitsFindsTheTestTaker();
    void lastBoxWaitsForTheNextStore_data();
    void lastBoxWaitsForTheNextStore();
    void saveNeedsACode();
    void saveStoresTheRowOnScreen();

    void leavingStoresTypedAnswers_data();
    void leavingStoresTypedAnswers();
    void leavingWithNothingTypedWritesNothing();
    void failedStoreOnLeavingKeepsWindowOpen();
    void failedStoreOnLeavingLetsTheUserGo();
    void failedStoreKeepsTypedAnswers();
    void missingAnswerRowIsCreated();
    void failedRowCreationKeepsPreviousSelection();
    void unusualCodesAreStoredExactly_data();
    void unusualCodesAreStoredExactly();

    void road();

private:
    void open();
    QLineEdit *edit(const QString &name) const;
    // Txt1(n) is the visible box for statement n. Txt2(n) is its hidden twin holding the answer
    // value, which can differ from the box: a 0 typed into an empty box shows "0" while the twin
    // stays empty.
    QLineEdit *box(int n) const { return edit(QStringLiteral("Txt1(%1)").arg(n)); }
    QLineEdit *twin(int n) const { return edit(QStringLiteral("Txt2(%1)").arg(n)); }
    QFrame *grid() const { return m_window->findChild<QFrame *>(QStringLiteral("Frame1")); }
    // Text13 holds the save counter. SkinLbl1(0) is a hidden label whose text is the mode: 3
    // before any key is typed in a box and 4 after.
    QString counter() const { return edit(QStringLiteral("Text13"))->text(); }
    QString mode() const {
        return m_window->findChild<QLabel *>(QStringLiteral("SkinLbl1(0)"))->text();
    }
    void click(const QString &button);
    void select(const QString &code);
    // Types one key into box n the way a user overwrites it: focus in, content selected.
    void type(int n, int key, const QString &text,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Maps a digit character to its key code and text, so '3' sends Qt::Key_3 with the text "3".
    void type(int n, char digit) { type(n, Qt::Key_0 + (digit - '0'), QString(QChar(digit))); }
    QStringList boxTexts() const;
    QStringList errorTexts() const;

    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // A QPointer, so it reads null once the window has deleted itself after closing, which the
    // leaving tests check.
    QPointer<Frmpas2> m_window;
};

void TestFrmpas2::init() {
    m_fixture = std::make_unique<ProgramFixture>();
    m_fixture->installSkins();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Two registered test-takers with no Answer rows; each test adds only the rows it needs, and
    // test-taker 2 stays without a row where row creation is tested.
    m_fixture->addTestTaker(QStringLiteral("1"),
                            {{QStringLiteral("FName"), QStringLiteral("علي")},
                             {QStringLiteral("LName"), QStringLiteral("رضايي")}});
    m_fixture->addTestTaker(QStringLiteral("2"),
                            {{QStringLiteral("FName"), QStringLiteral("Sara")},
                             {QStringLiteral("LName"), QStringLiteral("Amini")}});
}

void TestFrmpas2::cleanup() {
    // m_window may already be null after a leaving test, and deleting null does nothing; deferred
    // deletes are flushed before the dialogs and the database go.
    delete m_window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dialogs.reset();
    m_fixture.reset();
}

void TestFrmpas2::open() {
    // Waiting for activation lets the focus-based typing helpers deliver their keys to the boxes.
    m_window = OpenAnswerSheet(nullptr);
    QVERIFY(m_window);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

QLineEdit *TestFrmpas2::edit(const QString &name) const {
    auto *found = m_window->findChild<QLineEdit *>(name);
    // qFatal ends the whole run rather than letting a missing box fail as a null dereference.
    if (!found)
        qFatal("no text box %s", qPrintable(name));
    return found;
}

void TestFrmpas2::click(const QString &button) {
    auto *found = m_window->findChild<QPushButton *>(button);
    QVERIFY(found);
    found->click();
}

void TestFrmpas2::select(const QString &code) {
    // Sets the code directly and clicks Command3; tests that need Enter or key-by-key input work
    // on the code box themselves.
    edit(QStringLiteral("Text4"))->setText(code);
    click(QStringLiteral("Command3"));
}

void TestFrmpas2::type(int n, int key, const QString &text, Qt::KeyboardModifiers modifiers) {
    QLineEdit *target = box(n);
    target->setFocus();
    target->selectAll();
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, modifiers);
}

QStringList TestFrmpas2::boxTexts() const {
    QStringList texts;
    // Index n - 1 holds box n, the same order answers() returns, so the two lists compare
    // directly.
    for (int n = 1; n <= 80; ++n)
        texts << box(n)->text();
    return texts;
}

QStringList TestFrmpas2::errorTexts() const {
    QStringList texts;
    for (const auto &entry : m_dialogs->entries()) {
        // Only messages with this title are collected; timed notices are read separately through
        // timedTexts().
        if (entry.kind == ScriptedDialogs::Kind::Message && entry.title == QStringLiteral("خطا"))
            texts << entry.text;
    }
    return texts;
}

void TestFrmpas2::opensModallyWithItsLayout() {
    open();
    // Application-modal with WA_DeleteOnClose: closing destroys the window, which is why the
    // leaving tests flush deferred deletes before checking m_window.
    QCOMPARE(m_window->windowModality(), Qt::ApplicationModal);
    QVERIFY(m_window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->size(), QSize(twips(9840), twips(9555)));
    QVERIFY(m_window->windowTitle().isEmpty());

    // The grid is already in place but stays hidden until a test-taker is selected.
    QCOMPARE(grid()->geometry(), twipsRect(1530, 660, 6660, 8205));
    QVERIFY(!grid()->isVisible());
    QCOMPARE(m_window->findChild<QFrame *>(QStringLiteral("Frame3"))->geometry(),
             twipsRect(105, 0, 9600, 645));
    auto *instructions = m_window->findChild<QLabel *>(QStringLiteral("SkinLabel1"));
    QCOMPARE(instructions->parentWidget()->objectName(), QStringLiteral("Frame3"));
    // Between the window's top and the grid, not reaching under either.
    QCOMPARE(instructions->geometry(), twipsRect(90, 15, 9510, 630));
    QCOMPARE(instructions->text(), Instructions);
    QVERIFY(instructions->isVisible());

    QLineEdit *name = edit(QStringLiteral("Text10"));
    QCOMPARE(name->geometry(), twipsRect(1005, 8910, 2235, 465));
    // Shown, never edited or entered; enabled so a long name shows whole as its tooltip.
    QVERIFY(name->isReadOnly());
    QCOMPARE(name->focusPolicy(), Qt::NoFocus);
    QVERIFY(!name->hasFrame());
    QCOMPARE(name->font().family(), QStringLiteral("B Nazanin"));
    QLineEdit *code = edit(QStringLiteral("Text4"));
    QCOMPARE(code->geometry(), twipsRect(3330, 8910, 855, 465));
    QCOMPARE(code->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(code->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(code->font().bold());
    QVERIFY(code->text().isEmpty());

    // Each button is checked for caption and twips geometry; they share the top edge 8910 with the
    // name and code boxes.
    const struct {
        const char *name;
        QString caption;
        QRect place;
    } buttons[] = {
        {"Command3", QStringLiteral("انتخاب آزمودني"), twipsRect(4275, 8910, 1560, 555)},
        {"Command1", QStringLiteral("ذخيره"), twipsRect(6375, 8910, 1215, 555)},
        {"Command2", QStringLiteral("خروج"), twipsRect(7695, 8910, 1215, 555)},
    };
    for (const auto &expected : buttons) {
        auto *button = m_window->findChild<QPushButton *>(QString::fromLatin1(expected.name));
        QVERIFY2(button, expected.name);
        QCOMPARE(button->text(), expected.caption);
        QCOMPARE(button->geometry(), expected.place);
    }

    // The hidden state: displaying mode, counter 0, twins and name fields out of sight.
    QCOMPARE(mode(), QStringLiteral("3"));
    QCOMPARE(counter(), QStringLiteral("0"));
    // Only the first and last twins are sampled.
    for (const char *hidden : {"SkinLbl1(0)", "Text13", "Text7", "Text8", "Txt2(1)", "Txt2(80)"})
        QVERIFY2(m_window->findChild<QWidget *>(QString::fromLatin1(hidden))->isHidden(), hidden);
}

void TestFrmpas2::gridGeometry_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Boxes run down four columns of twenty, 1440 twips apart (720, 2160, 3600, 5040). Each row is
    // 360 twips below the last, with an extra 270 after the tenth: box 10 is at 495 + 9 × 360 =
    // 3735 and box 11 at 3735 + 630 = 4365.
    QTest::newRow("1") << 1 << 720 << 495;
    QTest::newRow("10") << 10 << 720 << 3735;
    QTest::newRow("11 after the gap") << 11 << 720 << 4365;
    QTest::newRow("20") << 20 << 720 << 7605;
    QTest::newRow("21") << 21 << 2160 << 495;
    QTest::newRow("41") << 41 << 3600 << 495;
    QTest::newRow("61") << 61 << 5040 << 495;
    QTest::newRow("80") << 80 << 5040 << 7605;
}

void TestFrmpas2::gridGeometry() {
    QFETCH(int, n);
    QFETCH(int, left);
    QFETCH(int, top);
    open();
    QLineEdit *answer = box(n);
    QCOMPARE(answer->parentWidget(), grid());
    // A pixel apart from the next box and from the number.
    QCOMPARE(answer->geometry(), twipsRect(left, top, 465, 345));
    // One character per box, centred, in 12-point bold.
    QCOMPARE(answer->maxLength(), 1);
    QCOMPARE(answer->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(answer->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(answer->font().pointSizeF(), 12.0);
    QVERIFY(answer->font().bold());

    auto *label = m_window->findChild<QLabel *>(QStringLiteral("SkinLbl1(%1)").arg(n));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), grid());
    // Each number label starts 405 twips left of its box and is 390 wide, leaving 15 twips between
    // them; box 1's label spans 315 to 705.
    QCOMPARE(label->geometry(), twipsRect(left - 405, top, 390, 330));
    QCOMPARE(label->text(), QString::number(n));
}

void TestFrmpas2::sheetIsLightBlue() {
    open();
    select(QStringLiteral("1"));
    QVERIFY(grid()->isVisible());
    // A point in the gap between the tenth and eleventh rows, between two columns.
    const QImage image = grid()->grab().toImage();
    // Column 1's boxes end at 720 + 465 = 1185 and column 2's labels start at 2160 - 405 = 1755.
    // Row 10 ends at 3735 + 345 = 4080 and row 11 starts at 4365, so the point (1470, 4230)
    // touches no child widget.
    const QPoint gap(twips(1470), twips(4230));
    // grab() returns device pixels, so the logical point is scaled by the device pixel ratio.
    QCOMPARE(image.pixelColor(gap * image.devicePixelRatio()), QColor(0xC0, 0xC0, 0xFF));
}

void TestFrmpas2::textsUseTheirLetterForms() {
    // Arabic yeh and kaf where the window writes them, Persian keheh where it does.
    QVERIFY(NeedCode.contains(QChar(0x064A)) && NeedCode.contains(QChar(0x0643)));
    // These checks pin the constants themselves, so every test that compares against them also
    // checks the window's letter forms. U+064A and U+0643 are the Arabic yeh and kaf; U+06CC and
    // U+06A9 are the Persian yeh and keheh.
    QVERIFY(!NeedCode.contains(QChar(0x06CC)) && !NeedCode.contains(QChar(0x06A9)));
    QVERIFY(FirstSelect.contains(QChar(0x06A9)) &&
            FirstSelect.endsWith(QStringLiteral("\u0643\u0646\u064A\u062F")));
    // The escapes also pin the spacing: the Arabic comma U+060C follows the 5 with no blank, while
    // the 1 is written against the word before it and is followed by a blank before its comma.
    QVERIFY(Instructions.contains(
        QStringLiteral("\u06A9\u0627\u0645\u0644\u0627 \u0639\u062F\u062F 5\u060C")));
    QVERIFY(Instructions.contains(QStringLiteral("\u0639\u062F\u062F1 \u060C")));
    QVERIFY(!Instructions.contains(QChar(0x06CC)));
}

void TestFrmpas2::selectionMessages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    // A leading blank is not trimmed, so " 1" misses test-taker 1; the quoted row shows that the
    // code is matched as a value.
    QTest::newRow("empty") << QString() << NeedCode;
    QTest::newRow("not registered") << QStringLiteral("3") << NoPerson;
    QTest::newRow("blank before a registered code") << QStringLiteral(" 1") << NoPerson;
    QTest::newRow("apostrophe") << QStringLiteral("1' OR '1'='1") << NoPerson;
}

void TestFrmpas2::selectionMessages() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    open();
    select(code);
    // Exactly one dialog, a timed notice. The grid stays hidden, no name is shown, the mode stays
    // 3 and no Answer row is created.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{message});
    QCOMPARE(m_dialogs->entries().size(), 1);
    QVERIFY(!grid()->isVisible());
    QVERIFY(edit(QStringLiteral("Text10"))->text().isEmpty());
    QCOMPARE(mode(), QStringLiteral("3"));
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 0);
}

void TestFrmpas2::unknownCodeKeepsPreviousSelection() {
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(3));
    open();
    select(QStringLiteral("1"));
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));

    // Enter in the code box selects as the button does.
    QLineEdit *code = edit(QStringLiteral("Text4"));
    code->setText(QStringLiteral("99"));
    QTest::keyClick(code, Qt::Key_Return);
    // 99 is unknown, so the notice appears, but test-taker 1's grid, name and shown answers all
    // stay.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{NoPerson});
    QVERIFY(grid()->isVisible());
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(boxTexts(), testRunAnswers(3));

    // Typing still goes into the first test-taker's row.
    type(5, '2');
    // Box 5 (index 4) was typed, so only that answer changes in test-taker 1's row.
    QStringList expected = testRunAnswers(3);
    expected[4] = QStringLiteral("2");
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), expected);
}

void TestFrmpas2::displayCodingShowsStoredAnswersWithoutCounting() {
    // Rows as the test run stores them, the second partly answered.
    QStringList partial = testRunAnswers(2);
    // Blanks every third answer (indices 0, 3, ..., 78), as a partly answered run leaves them.
    for (int i = 0; i < 80; i += 3)
        partial[i] = QStringLiteral("");
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(3));
    m_fixture->addAnswers(QStringLiteral("2"), partial);
    // Showing is not typing: a write now would fail loudly.
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    open();

    select(QStringLiteral("1"));
    QVERIFY(grid()->isVisible());
    QCOMPARE(boxTexts(), testRunAnswers(3));
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));
    // Showing stored answers leaves the counter at 0.
    QCOMPARE(counter(), QStringLiteral("0"));

    select(QStringLiteral("2"));
    QCOMPARE(boxTexts(), partial);
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("Sara Amini"));
    QCOMPARE(counter(), QStringLiteral("0"));
    QCOMPARE(mode(), QStringLiteral("3"));
    // No dialog at all shows that no failing UPDATE was attempted while either row was shown.
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), testRunAnswers(3));
    QCOMPARE(m_fixture->answers(QStringLiteral("2")), partial);
}

void TestFrmpas2::typingCoding_data() {
    QTest::addColumn<QString>("before"); // answer 7 as stored
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");    // box 7 afterwards
    QTest::addColumn<QString>("answer"); // answer 7 in the database at once
    QTest::addColumn<QString>("counter");

    const int backspace = Qt::Key_Backspace;
    // Digits 1 to 5 replace the box and are stored at once without moving the counter.
    QTest::newRow("3 into empty") << "" << int(Qt::Key_3) << "3"
                                  << "3"
                                  << "3"
                                  << "0";
    QTest::newRow("1 over 5") << "5" << int(Qt::Key_1) << "1"
                              << "1"
                              << "1"
                              << "0";
    QTest::newRow("same digit again") << "4" << int(Qt::Key_4) << "4"
                                      << "4"
                                      << "4"
                                      << "0";
    // A 0 over a filled box blanks both the box and the answer and adds 2 to the counter. A 0 into
    // an empty box stays visible as "0", stores empty and adds 1.
    QTest::newRow("0 over 4") << "4" << int(Qt::Key_0) << "0"
                              << ""
                              << ""
                              << "2";
    QTest::newRow("0 into empty") << "" << int(Qt::Key_0) << "0"
                                  << "0"
                                  << ""
                                  << "1";
    // Backspace and Delete blank the box and the answer and add 1.
    QTest::newRow("backspace") << "4" << backspace << "\b"
                               << ""
                               << ""
                               << "1";
    QTest::newRow("delete key") << "2" << int(Qt::Key_Delete) << ""
                                << ""
                                << ""
                                << "1";
    // Persian and Arabic-Indic digits act as their Latin equivalents: U+06F3 becomes 3, U+0665
    // becomes 5, and U+06F0 acts as 0.
    QTest::newRow("Persian 3") << "" << 0x06F3 << "\u06F3"
                               << "3"
                               << "3"
                               << "0";
    QTest::newRow("Arabic-Indic 5") << "1" << 0x0665 << "\u0665"
                                    << "5"
                                    << "5"
                                    << "0";
    QTest::newRow("Persian 0 over 2") << "2" << 0x06F0 << "\u06F0"
                                      << ""
                                      << ""
                                      << "2";
}

void TestFrmpas2::typingCoding() {
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(QString, answer);
    QFETCH(QString, counter);

    // Answer 8 is fixed at 5 so that the selection checked after typing is known; answer 7 takes
    // the row's starting value.
    QStringList stored = testRunAnswers(4);
    stored[6] = before;
    stored[7] = QStringLiteral("5");
    m_fixture->addAnswers(QStringLiteral("1"), stored);
    open();
    select(QStringLiteral("1"));
    QCOMPARE(this->box(7)->text(), before);

    type(7, key, text);

    QCOMPARE(this->box(7)->text(), box);
    QCOMPARE(twin(7)->text(), answer);
    // Only answer 7 may change in the database, and it changes without any save.
    stored[6] = answer;
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), stored);
    QCOMPARE(this->counter(), counter);
    // Any key typed in a box switches the mode label from 3 to 4.
    QCOMPARE(mode(), QStringLiteral("4"));
    // The next box takes the focus with its content selected, so the next digit replaces it.
    QCOMPARE(m_window->focusWidget(), this->box(8));
    QCOMPARE(this->box(8)->selectedText(), QStringLiteral("5"));
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestFrmpas2::refusedKeysChangeNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    // Digits 6 to 9 in any script, letters, a blank, minus, Enter and a paste are all refused.
    QTest::newRow("6") << int(Qt::Key_6) << "6" << 0;
    QTest::newRow("9") << int(Qt::Key_9) << "9" << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << 0;
    QTest::newRow("Persian letter") << 0x0628 << "\u0628" << 0;
    QTest::newRow("Persian 6") << 0x06F6 << "\u06F6" << 0;
    QTest::newRow("Arabic-Indic 9") << 0x0669 << "\u0669" << 0;
    QTest::newRow("blank") << int(Qt::Key_Space) << " " << 0;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << 0;
    QTest::newRow("paste") << int(Qt::Key_V) << "\x16" << int(Qt::ControlModifier);
}

void TestFrmpas2::refusedKeysChangeNothing() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    // The clipboard holds 1, a digit the box would accept if typed, so the paste row shows that
    // pasting itself is refused.
    QApplication::clipboard()->setText(QStringLiteral("1"));
    QStringList stored = testRunAnswers(4);
    m_fixture->addAnswers(QStringLiteral("1"), stored);
    open();
    select(QStringLiteral("1"));
    const QStringList shown = boxTexts();

    type(7, key, text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(boxTexts(), shown);
    QCOMPARE(twin(7)->text(), stored.at(6));
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), stored);
    QCOMPARE(counter(), QStringLiteral("0"));
    // Focus stays on the refused box instead of moving on, and Enter neither closes the window nor
    // leads to a dialog.
    QCOMPARE(m_window->focusWidget(), box(7));
    QVERIFY(m_window->isVisible());
    QVERIFY(m_dialogs->entries().isEmpty());
    // Even a refused key counts as typing.
    QCOMPARE(mode(), QStringLiteral("4"));
}

void TestFrmpas2::digitTypedIntoAFilledBoxReplacesIt_data() {
    QTest::addColumn<QString>("reach"); // how the box is reached
    QTest::newRow("click") << "click";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("click beside the digit") << "cursor";
}

void TestFrmpas2::digitTypedIntoAFilledBoxReplacesIt() {
    QFETCH(QString, reach);
    QStringList stored = testRunAnswers(4);
    stored[6] = QStringLiteral("4");
    m_fixture->addAnswers(QStringLiteral("1"), stored);
    open();
    select(QStringLiteral("1"));
    // A mouse click's selection is polled with QTRY_COMPARE rather than read once.
    if (reach == QLatin1String("click")) {
        QTest::mouseClick(box(7), Qt::LeftButton, Qt::NoModifier, box(7)->rect().center());
        QTRY_COMPARE(box(7)->selectedText(), QStringLiteral("4"));
    } else if (reach == QLatin1String("tab")) {
        box(6)->setFocus();
        QTest::keyClick(box(6), Qt::Key_Tab);
        QCOMPARE(m_window->focusWidget(), box(7));
        QCOMPARE(box(7)->selectedText(), QStringLiteral("4"));
    } else {
        box(7)->setFocus();
        box(7)->deselect();
        // With no selection and the cursor after the digit, the window still replaces the digit
        // instead of refusing a second character.
        box(7)->setCursorPosition(1);
    }
    // Sends the key to whatever widget holds the focus, so each way of reaching box 7 is tested as
    // it leaves things.
    QTest::keyClick(m_window->focusWidget(), Qt::Key_2);

    QCOMPARE(box(7)->text(), QStringLiteral("2"));
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(6), QStringLiteral("2"));
    QCOMPARE(m_window->focusWidget(), box(8));
}

void TestFrmpas2::codeTypedInPersianDigitsFindsTheTestTaker() {
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(3));
    open();
    QLineEdit *code = edit(QStringLiteral("Text4"));
    code->setFocus();
    // Key_unknown with a Persian one as its text; the code box shows it as the Latin 1.
    QTest::sendKeyEvent(QTest::Click, code, Qt::Key_unknown, QStringLiteral("۱"), Qt::NoModifier);
    QCOMPARE(code->text(), QStringLiteral("1"));
    // Enter then selects, finding test-taker 1 with no dialog.
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(grid()->isVisible());
    QCOMPARE(box(1)->text(), testRunAnswers(3).at(0));
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestFrmpas2::saveCounterComesBackToZeroAtTwenty() {
    QStringList stored = emptyAnswers();
    // Answer 20 (index 19) holds 4, so typing 0 into box 20 is the case that adds 2.
    stored[19] = QStringLiteral("4");
    m_fixture->addAnswers(QStringLiteral("1"), stored);
    m_fixture->addAnswers(QStringLiteral("2"), testRunAnswers(2));
    open();
    select(QStringLiteral("1"));
    // Boxes 1 to 19 are empty, so each 0 adds 1, reaching 19 in all.
    for (int n = 1; n <= 19; ++n)
        type(n, '0');
    QCOMPARE(counter(), QStringLiteral("19"));
    type(20, '0'); // two steps: 19, 20 (stored, back to 0), 1
    QCOMPARE(counter(), QStringLiteral("1"));
    // A 3 leaves the counter alone.
    type(21, '3');
    QCOMPARE(counter(), QStringLiteral("1"));
    // The 0 in box 20 cleared the stored 4 and box 21 stored the 3; the zeros typed into empty
    // boxes stored nothing new.
    stored[19].clear();
    stored[20] = QStringLiteral("3");
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), stored);

    // Showing another test-taker's answers does not count.
    select(QStringLiteral("2"));
    QCOMPARE(counter(), QStringLiteral("1"));
    // Command1 stores and sets the counter back to 0.
    click(QStringLiteral("Command1"));
    QCOMPARE(counter(), QStringLiteral("0"));
}

void TestFrmpas2::lastBoxWaitsForTheNextStore_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("stored by the save button") << true;
    QTest::newRow("stored with the next keystroke") << false;
}

void TestFrmpas2::lastBoxWaitsForTheNextStore() {
    QFETCH(bool, byButton);
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    // Box 80 shows the 5 and its twin holds it, but nothing is stored yet, the focus has no next
    // box to move to and the counter stays 0.
    type(80, '5');
    QCOMPARE(box(80)->text(), QStringLiteral("5"));
    QCOMPARE(twin(80)->text(), QStringLiteral("5"));
    QCOMPARE(m_window->focusWidget(), box(80));
    QCOMPARE(counter(), QStringLiteral("0"));
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QString());

    QStringList expected = emptyAnswers();
    expected[79] = QStringLiteral("5");
    if (byButton) {
        type(79, Qt::Key_Backspace, QStringLiteral("\b")); // nothing to delete: no change
        QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QString());
        // The save writes box 80's waiting value and shows the Saved notice.
        click(QStringLiteral("Command1"));
        QCOMPARE(m_dialogs->timedTexts(), QStringList{Saved});
    } else {
        // The next accepted digit, in any box, silently stores both its own answer and box 80's
        // waiting value.
        type(1, '2');
        expected[0] = QStringLiteral("2");
        QVERIFY(m_dialogs->entries().isEmpty());
    }
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), expected);
    QCOMPARE(counter(), QStringLiteral("0"));
}

void TestFrmpas2::saveNeedsACode() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    // A 0 into empty box 1 adds 1 to the counter; the 4 in box 80 waits unstored.
    type(1, '0');
    type(80, '4');
    edit(QStringLiteral("Text4"))->clear();
    // With the code box empty, the save is refused with the FirstSelect notice, nothing is written
    // and the counter is kept.
    click(QStringLiteral("Command1"));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{FirstSelect});
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), emptyAnswers());
    QCOMPARE(counter(), QStringLiteral("1"));
}

void TestFrmpas2::saveStoresTheRowOnScreen() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    m_fixture->addAnswers(QStringLiteral("2"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    type(80, '5');
    // Changing the code box without selecting leaves the working row as it was: the save still
    // writes test-taker 1's row, and test-taker 2's row stays empty.
    edit(QStringLiteral("Text4"))->setText(QStringLiteral("2"));
    click(QStringLiteral("Command1"));
    QCOMPARE(m_dialogs->timedTexts(), QStringList{Saved});
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QStringLiteral("5"));
    QCOMPARE(m_fixture->answers(QStringLiteral("2")), emptyAnswers());
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));
}

void TestFrmpas2::leavingStoresTypedAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << QStringLiteral("Command2");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box") << QStringLiteral("close box");
}

void TestFrmpas2::leavingStoresTypedAnswers() {
    QFETCH(QString, how);
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    // The 3 in box 80 is only waiting, so each way of leaving must store it.
    type(80, '3');
    if (how == QLatin1String("Command2"))
        click(how);
    else if (how == QLatin1String("Esc"))
        QTest::keyClick(box(80), Qt::Key_Escape);
    else
        m_window->windowHandle()->close();
    // The window deletes itself on close; flushing deferred deletes lets the QPointer show that it
    // is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QStringLiteral("3"));
}

void TestFrmpas2::leavingWithNothingTypedWritesNothing() {
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(2));
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    open();
    select(QStringLiteral("1"));
    type(3, '9'); // refused
    // A refused key changes the mode but stores nothing, so leaving raises no error even though
    // every UPDATE would fail.
    click(QStringLiteral("Command2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(m_dialogs->entries().isEmpty());
}

void TestFrmpas2::failedStoreOnLeavingKeepsWindowOpen() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    type(80, '3');
    // Writes fail only from this point, after box 80's 3 is already waiting.
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    click(QStringLiteral("Command2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window);
    QVERIFY(m_window->isVisible());
    // One error dialog carrying the database's message and asking Yes or No. With no reply queued,
    // the window stays open and the 3 stays in box 80.
    QCOMPARE(errorTexts().size(), 1);
    QVERIFY(errorTexts().first().contains(QStringLiteral("disk I/O error")));
    QCOMPARE(box(80)->text(), QStringLiteral("3"));
    QCOMPARE(m_dialogs->entries().last().buttons, DialogService::Buttons::YesNo);

    // Once writes work again, closing through the close box stores the waiting answer and lets the
    // window go.
    m_fixture->allowWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    m_window->windowHandle()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QStringLiteral("3"));
}

void TestFrmpas2::failedStoreOnLeavingLetsTheUserGo() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    type(80, '3');
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    // A queued Yes to the error question lets the window close with answer 80 unstored.
    m_dialogs->pushReply(DialogService::Reply::Yes);
    click(QStringLiteral("Command2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QString());
}

void TestFrmpas2::failedStoreKeepsTypedAnswers() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    open();
    select(QStringLiteral("1"));
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));

    // The failed store shows the error, but the digit stays in the box and its twin and the focus
    // still moves on.
    type(7, '3');
    QCOMPARE(errorTexts().size(), 1);
    QVERIFY(errorTexts().first().contains(QStringLiteral("disk I/O error")));
    QCOMPARE(box(7)->text(), QStringLiteral("3"));
    QCOMPARE(twin(7)->text(), QStringLiteral("3"));
    QCOMPARE(m_window->focusWidget(), box(8));

    // Saving again fails with a second error and no Saved notice, and the database row stays
    // empty.
    click(QStringLiteral("Command1"));
    QCOMPARE(errorTexts().size(), 2);
    QVERIFY(m_dialogs->timedTexts().isEmpty());
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), emptyAnswers());
    QCOMPARE(box(7)->text(), QStringLiteral("3"));

    // Another test-taker cannot take the place of answers that are not stored yet.
    select(QStringLiteral("2"));
    // The switch to test-taker 2 is refused with a third error, and test-taker 1's name and typed
    // answer stay.
    QCOMPARE(errorTexts().size(), 3);
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(box(7)->text(), QStringLiteral("3"));

    // The answers are still in the working row, so the next store writes them.
    m_fixture->allowWrites(QStringLiteral("Answer"), QStringLiteral("UPDATE"));
    click(QStringLiteral("Command1"));
    // The save now succeeds and writes the answer typed while writes were failing.
    QCOMPARE(m_dialogs->timedTexts(), QStringList{Saved});
    QStringList expected = emptyAnswers();
    expected[6] = QStringLiteral("3");
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), expected);
}

void TestFrmpas2::missingAnswerRowIsCreated() {
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(2));
    open();
    select(QStringLiteral("1"));
    // Test-taker 2 has no Answer row; selecting creates an empty one without any dialog and shows
    // empty boxes.
    select(QStringLiteral("2"));
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 2);
    QCOMPARE(m_fixture->answers(QStringLiteral("2")), emptyAnswers());
    QCOMPARE(boxTexts(), emptyAnswers());
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("Sara Amini"));

    // Typing writes into the new row and leaves test-taker 1's row unchanged.
    type(1, '4');
    QStringList expected = emptyAnswers();
    expected[0] = QStringLiteral("4");
    QCOMPARE(m_fixture->answers(QStringLiteral("2")), expected);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), testRunAnswers(2));

    // A second selection finds the row made by the first.
    select(QStringLiteral("2"));
    // No second row is inserted.
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 2);
    QCOMPARE(box(1)->text(), QStringLiteral("4"));
}

void TestFrmpas2::failedRowCreationKeepsPreviousSelection() {
    m_fixture->addAnswers(QStringLiteral("1"), emptyAnswers());
    // Only INSERT fails, so selecting test-taker 2, who has no row, fails while test-taker 1's
    // existing row keeps working.
    m_fixture->failWrites(QStringLiteral("Answer"), QStringLiteral("INSERT"));
    open();
    select(QStringLiteral("2"));
    QCOMPARE(errorTexts().size(), 1);
    QVERIFY(errorTexts().first().contains(QStringLiteral("disk I/O error")));
    // With no earlier selection, the grid stays hidden after the failure.
    QVERIFY(!grid()->isVisible());

    select(QStringLiteral("1"));
    select(QStringLiteral("2"));
    // Selecting 2 after 1 fails again but keeps test-taker 1 selected, so the next save writes
    // test-taker 1's row.
    QCOMPARE(errorTexts().size(), 2);
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 1);
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), QStringLiteral("علي رضايي"));
    type(80, '1');
    click(QStringLiteral("Command1"));
    QCOMPARE(m_fixture->answers(QStringLiteral("1")).at(79), QStringLiteral("1"));
}

void TestFrmpas2::unusualCodesAreStoredExactly_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("double quote") << QStringLiteral("a\"b");
    QTest::newRow("backslash") << QStringLiteral("c:\\x");
    QTest::newRow("percent") << QStringLiteral("50%");
    QTest::newRow("underscore") << QStringLiteral("5_0");
    QTest::newRow("inner blanks") << QStringLiteral("12  34");
    QTest::newRow("1000 characters") << QString(1000, QLatin1Char('x'));
    QTest::newRow("Latin and Persian") << QStringLiteral("Ali علي ۱۲");
}

void TestFrmpas2::unusualCodesAreStoredExactly() {
    QFETCH(QString, code);
    // Near misses that a pattern match or a trimmed comparison would find.
    for (const QString &decoy : {QStringLiteral("500"), QStringLiteral("5x0"), QStringLiteral("O"),
                                 QStringLiteral("1234")}) {
        // Each decoy is registered with stored answers. 500 and 5x0 pair with 50% and 5_0 read as
        // patterns; O and 1234 pair with O'Brien cut at the quote and with 12  34 with its blanks
        // dropped.
        m_fixture->addTestTaker(decoy);
        m_fixture->addAnswers(decoy, testRunAnswers(1));
    }
    // The code's test-taker has only a first name, equal to the code, and no Answer row yet.
    m_fixture->addTestTaker(code, {{QStringLiteral("FName"), code}});
    open();
    select(code);
    QVERIFY(m_dialogs->entries().isEmpty());
    // The name box shows the first name followed by a blank for the empty last name.
    QCOMPARE(edit(QStringLiteral("Text10"))->text(), code + QLatin1Char(' '));
    QCOMPARE(boxTexts(), emptyAnswers());
    type(1, '2');
    type(80, '5');
    // Leaving by Command2 stores the waiting answer 80 along with answer 1.
    click(QStringLiteral("Command2"));

    QStringList expected = emptyAnswers();
    expected[0] = QStringLiteral("2");
    expected[79] = QStringLiteral("5");
    QCOMPARE(m_fixture->answers(code), expected);
    // Exactly one Answer row carries the code, so selecting created one row and both writes
    // reached it.
    QCOMPARE(m_fixture->value(QStringLiteral("SELECT count(*) FROM Answer WHERE Code = ?"), {code}),
             QStringLiteral("1"));
    // The decoys' rows are untouched.
    for (const QString &decoy : {QStringLiteral("500"), QStringLiteral("5x0"), QStringLiteral("O"),
                                 QStringLiteral("1234")})
        QCOMPARE(m_fixture->answers(decoy), testRunAnswers(1));
}

void TestFrmpas2::road() {
    // The first test-taker answered on screen; the second was registered with an empty row.
    m_fixture->addAnswers(QStringLiteral("1"), testRunAnswers(3));
    m_fixture->addAnswers(QStringLiteral("2"), emptyAnswers());
    open();
    edit(QStringLiteral("Text4"))->setText(QStringLiteral("2"));
    // Keypad Enter in the code box also selects.
    QTest::keyClick(edit(QStringLiteral("Text4")), Qt::Key_Enter);
    QVERIFY(grid()->isVisible());

    // The sheet is typed digit after digit; the focus walks from box to box on its own.
    const QStringList sheet = testRunAnswers(7);
    // Only box 1 is focused by hand; each accepted digit moves the focus to the next box.
    box(1)->setFocus();
    for (int n = 1; n <= 80; ++n) {
        QCOMPARE(m_window->focusWidget(), box(n));
        // Sends the statement's single digit as a character to the focused box.
        QTest::keyClick(m_window->focusWidget(), sheet.at(n - 1).at(0).toLatin1());
    }
    // The focus stays on box 80, whose digit is still unstored, so the database has answers 1 to
    // 79 only; typing only digits 1 to 5 leaves the counter at 0.
    QCOMPARE(m_window->focusWidget(), box(80));
    QCOMPARE(boxTexts(), sheet);
    QCOMPARE(m_fixture->answers(QStringLiteral("2")).mid(0, 79), sheet.mid(0, 79));
    QCOMPARE(m_fixture->answers(QStringLiteral("2")).at(79), QString());
    QCOMPARE(counter(), QStringLiteral("0"));

    // Esc leaves the window and stores answer 80; test-taker 1's row is untouched and no Answer
    // row is added.
    QTest::keyClick(m_window->focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(m_dialogs->entries().isEmpty());
    QCOMPARE(m_fixture->answers(QStringLiteral("2")), sheet);
    QCOMPARE(m_fixture->answers(QStringLiteral("1")), testRunAnswers(3));
    QCOMPARE(m_fixture->count(QStringLiteral("Answer")), 2);
}

QTEST_MAIN(TestFrmpas2)
#include "tst_frmpas2.moc"
