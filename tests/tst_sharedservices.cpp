/*
 * Tests shared helpers against real Qt widgets: the digits-only filter on line edits (typed keys,
 * Tab, paste and inserted text), reading and printing numbers, the real dialog service under Qt's
 * translation, the self-closing timed message, and applying the saved skin. A ScriptedDialogs
 * object is made first in the tests that need it, so the messages the code under test shows are
 * recorded and compared instead of waiting for the user. ProgramFixture supplies a program folder,
 * with installed skins where a test asks for them.
 */
#include "common/digitsonlyfilter.h"
#include "common/messages.h"
#include "common/skin.h"
#include "common/skinfile.h"
#include "common/textnumber.h"
#include "platform/dialogservice.h"
#include "platform/translation.h"
#include "programfixture.h"
#include "scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kelvane;

class TestSharedServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row types one key into a field that already holds "1". A refused row expects exactly
    // one timed message and unchanged text. An accepted digit is appended, e.g. "7" gives "17".
    void digitFilterKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("expected"); // text of the field after typing into "1"
        QTest::addColumn<bool>("refused");
        QTest::newRow("ascii digit") << "7" << int(Qt::Key_7) << 9 << "17" << false;
        QTest::newRow("letter") << "a" << int(Qt::Key_A) << 9 << "1" << true;
        QTest::newRow("blank") << " " << int(Qt::Key_Space) << 9 << "1" << true;
        // These rows pass key code 0, so the filter must judge the digit by the event text alone.
        QTest::newRow("persian digit") << QStringLiteral("۵") << 0 << 9 << "15" << false;
        QTest::newRow("arabic-indic digit") << QStringLiteral("٣") << 0 << 9 << "13" << false;
        // highest caps the largest digit allowed, so with 5 the digit 6 is refused whatever script
        // it is written in.
        QTest::newRow("above the highest digit") << "6" << int(Qt::Key_6) << 5 << "1" << true;
        QTest::newRow("persian above the highest") << QStringLiteral("۶") << 0 << 5 << "1" << true;
        QTest::newRow("minus") << "-" << int(Qt::Key_Minus) << 9 << "1" << true;
        // Backspace erases the "1" before the cursor, leaving an empty field and no message.
        // Editing keys are not treated as non-digits.
        QTest::newRow("backspace") << "\b" << int(Qt::Key_Backspace) << 9 << "" << false;
        QTest::newRow("enter") << "\r" << int(Qt::Key_Return) << 9 << "1" << false;
        QTest::newRow("arrow types nothing") << "" << int(Qt::Key_Left) << 9 << "1" << false;
        // Editing and moving keys with the control texts an X11 keyboard gives them.
        QTest::newRow("tab") << "\t" << int(Qt::Key_Tab) << 9 << "1" << false;
        QTest::newRow("shift tab") << "\t" << int(Qt::Key_Backtab) << 9 << "1" << false;
        // Delete erases forward, so the test puts the cursor before the "1" for this row.
        QTest::newRow("delete") << "\x7f" << int(Qt::Key_Delete) << 9 << "" << false;
    }
    void digitFilterKeys() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, highest);
        QFETCH(QString, expected);
        QFETCH(bool, refused);
        ScriptedDialogs dialogs;
        QWidget window;
        auto *field = new QLineEdit(&window);
        attachDigitsOnly(field, highest);
        field->setText(QStringLiteral("1"));
        // Position 1 sits after the "1", so Backspace removes it and digits are appended. Position
        // 0 lets Delete remove it.
        field->setCursorPosition(key == Qt::Key_Delete ? 0 : 1);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(field, &press);
        QCOMPARE(field->text(), expected);
        QCOMPARE(dialogs.timedTexts(),
                 refused ? QStringList{QStringLiteral("شما بايد عدد وارد كنيد")} : QStringList{});
    }

    void tabLeavesTheField() {
        ScriptedDialogs dialogs;
        QWidget window;
        auto *age = new QLineEdit(&window);
        auto *next = new QLineEdit(&window);
        attachDigitsOnly(age);
        window.show();
        // The window must be active and the field focused, or Tab would not move focus along the
        // chain to next. An empty entries list shows that Tab raised no refusal.
        QApplication::setActiveWindow(&window);
        age->setFocus();
        QTest::keyClick(age, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(dialogs.entries().isEmpty());
    }

    void pasteIsRefusedLikeAnyOtherNonDigit() {
        ScriptedDialogs dialogs;
        QLineEdit field;
        attachDigitsOnly(&field);
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        // The pasted "abc" is refused as a whole: the field stays empty and exactly one message
        // appears.
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), QString());
        QCOMPARE(dialogs.timedTexts().size(), 1);
        // Text that arrives without a key (the X11 selection, a drop) is kept out too.
        field.insert(QStringLiteral("4a"));
        QCOMPARE(field.text(), QString());
        field.insert(QStringLiteral("42"));
        QCOMPARE(field.text(), QStringLiteral("42"));
    }

    // leadingNumber reads a number at the start after blanks and stops at the first other
    // character. leadingWholeNumber drops the fraction. No number gives 0 for both. Past the
    // qint64 range, the whole number is held at the maximum while the double keeps 1e23.
    void leadingNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("digits") << "12" << 12.0 << qint64(12);
        QTest::newRow("leading blanks") << "  4" << 4.0 << qint64(4);
        QTest::newRow("trailing text") << "12ab" << 12.0 << qint64(12);
        QTest::newRow("fraction") << "2.5" << 2.5 << qint64(2);
        QTest::newRow("letter") << "x" << 0.0 << qint64(0);
        QTest::newRow("empty") << "" << 0.0 << qint64(0);
        QTest::newRow("huge") << "99999999999999999999999" << 1e23
                              << std::numeric_limits<qint64>::max();
    }
    void leadingNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(qint64, whole);
        QCOMPARE(leadingNumber(text), value);
        QCOMPARE(leadingWholeNumber(text), whole);
    }

    void plainNumbers() {
        QCOMPARE(plainNumber(37), QStringLiteral("37"));
        QCOMPARE(plainNumber(0), QStringLiteral("0"));
        // A whole value prints with no decimal point, and a fraction keeps its digits.
        QCOMPARE(plainNumber(32.5), QStringLiteral("32.5"));
    }

    // Real boxes, closed from a timer: wide enough for their title, Persian buttons, No as the
    // default of a question that destroys.
    void realBoxesFitTheirTitleAndSpeakPersian() {
        // The translation must load, or the buttons would keep their untranslated text and the
        // right-to-left check would fail.
        QVERIFY(!installQtTranslation().isEmpty());
        QtDialogService real;
        QWidget owner;
        owner.show();
        struct Seen {
            int width = 0;
            QStringList buttons;
            QString defaultButton;
        } seen;
        // The timer is armed before each blocking call, and the modal box's own event loop runs it
        // after 50 ms. It records width, button texts and default, then closes the box with
        // done(0). With no modal dialog at that moment it returns early, seen keeps width 0, and
        // the width check fails.
        const auto inspectNextBox = [&seen] {
            QTimer::singleShot(50, [&seen] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                seen.width = dialog->width();
                if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                    for (QAbstractButton *button : box->buttons())
                        seen.buttons << button->text();
                    if (box->defaultButton())
                        seen.defaultButton = box->defaultButton()->text();
                }
                dialog->done(0);
            });
        };
        inspectNextBox();
        real.timedMessage(&owner, QStringLiteral("پايان"), 5000);
        QVERIFY(seen.width >= DialogService::widthForTitle(QStringLiteral("پيام")));
        QCOMPARE(seen.buttons.size(), 1);
        // A right-to-left first button shows that the OK text came from the Persian translation.
        QVERIFY2(seen.buttons.first().isRightToLeft(), qPrintable(seen.buttons.first()));

        // Resetting seen keeps the previous box's values from satisfying this box's checks.
        seen = Seen();
        inspectNextBox();
        DialogService::Message question;
        question.title = QStringLiteral("عنوان يک پرسش بسيار طولاني براي حذف");
        question.text = QStringLiteral("حذف؟");
        question.buttons = DialogService::Buttons::YesNo;
        question.defaultButton = DialogService::Reply::No;
        // Closed by done(0) with no button pressed, the question reports No here.
        QCOMPARE(real.message(&owner, question), DialogService::Reply::No);
        QVERIFY(seen.width >= DialogService::widthForTitle(question.title));
        QCOMPARE(seen.buttons.size(), 2);
        QVERIFY(!seen.defaultButton.isEmpty());
        // A fresh box under the same translation gives the expected No text. The default button of
        // the real question must carry that same text.
        QCOMPARE(QMessageBox(QMessageBox::Question, QString(), QString(),
                             QMessageBox::Yes | QMessageBox::No)
                     .button(QMessageBox::No)
                     ->text(),
                 seen.defaultButton);

        // The code prompt too.
        seen = Seen();
        inspectNextBox();
        const QString title = QStringLiteral(" کد آزمودني را وارد کنيد");
        // Closing the code prompt with done(0) yields an empty string.
        QCOMPARE(real.inputBox(&owner, QStringLiteral(" Enter Number "), title, QString()),
                 QString());
        QVERIFY(seen.width >= DialogService::widthForTitle(title));
    }

    // The one test that lets a real self-closing box run its own timer.
    void timedMessageClosesOnlyItsOwnBox() {
        QWidget owner;
        owner.show();
        // A box that waits for the user and happens to carry the same title.
        QMessageBox waiting(QMessageBox::NoIcon, QStringLiteral("پيام"), QStringLiteral("waiting"),
                            QMessageBox::Ok, &owner);
        waiting.setModal(false);
        waiting.show();
        TimedMessage(&owner, QStringLiteral("closes by itself"));
        // Returning at all means the box closed without anyone pressing OK.
        QVERIFY(waiting.isVisible());
        // Only the timed box may have closed. The waiting box with the same title must still be
        // visible, and every other box under owner hidden.
        const auto boxes = owner.findChildren<QMessageBox *>();
        for (QMessageBox *box : boxes) {
            if (box != &waiting)
                QVERIFY(!box->isVisible());
        }
    }

    // The list file's first line names the skin. ApplySavedSkin returns that name, trimmed and cut
    // at a comma, even when no such skin exists. styled says whether a sheet was applied, and a
    // name leading out of the skin folder applies none.
    void savedSkinIsApplied_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("styled");
        QTest::newRow("number") << QByteArray("7\r\n") << "7" << true;
        QTest::newRow("blanks and comma") << QByteArray("  12,extra\r\n") << "12" << true;
        QTest::newRow("unknown skin") << QByteArray("99\r\n") << "99" << false;
        QTest::newRow("climbing out of the folder")
            << QByteArray("../Theme\r\n") << "../Theme" << false;
    }
    void savedSkinIsApplied() {
        QFETCH(QByteArray, list);
        QFETCH(QString, name);
        QFETCH(bool, styled);
        ProgramFixture fixture;
        fixture.installSkins();
        // Truncate replaces any list that installSkins may have written, so only the row's bytes
        // are read.
        QFile file(SkinFile::listPath(fixture.path()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list);
        file.close();
        QWidget window;
        QCOMPARE(ApplySavedSkin(&window), name);
        if (styled) {
            QFile sheet(SkinFile::skinPath(fixture.path(), name));
            QVERIFY(sheet.open(QIODevice::ReadOnly));
            // The applied sheet must equal the skin file's bytes decoded as UTF-8.
            QCOMPARE(window.styleSheet(), QString::fromUtf8(sheet.readAll()));
        } else {
            QCOMPARE(window.styleSheet(), QString());
        }
    }

    void missingSkinListLeavesTheDefaultLook() {
        ProgramFixture fixture;
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        // With no list file, the name is empty and the earlier style sheet is cleared rather than
        // kept.
        QCOMPARE(ApplySavedSkin(&window), QString());
        QCOMPARE(window.styleSheet(), QString());
    }

    void everySkinIsItsOwn() {
        ProgramFixture fixture;
        fixture.installSkins();
        QSet<QString> sheets;
        // Skins 1 to 48 must each read as a non-empty sheet. A set of size 48 then proves that no
        // two are identical.
        for (int n = 1; n <= 48; ++n) {
            const auto sheet = SkinFile::readSheet(fixture.path(), QString::number(n));
            QVERIFY2(sheet && !sheet->isEmpty(), qPrintable(QString::number(n)));
            sheets.insert(*sheet);
        }
        QCOMPARE(sheets.size(), 48);
    }
};

// QTEST_MAIN builds the application object and runs each private slot, feeding each test the rows
// of its _data function.
QTEST_MAIN(TestSharedServices)
#include "tst_sharedservices.moc"
