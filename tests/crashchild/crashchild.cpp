// The crash trials' child (tst_crashsafety). It starts as the program starts (single running
// copy, program folder, databases, main window), then runs one storing path over and over
// through the real windows and their named controls, the boxes answered by the scripted dialog
// service, until the test kills it:
//
//   kelvane_crashchild register FOLDER            registrations, each under the proposed code
//   kelvane_crashchild answers FOLDER SEED        answer-sheet keystrokes (crashplan::keystroke)
//   kelvane_crashchild restore FOLDER A B         restores in the backup window, of A and B in
//                                                 turn (each time the one the database is not)
//   kelvane_crashchild settings FOLDER A B        the settings: clinic particulars, logo flag,
//                                                 a statement, the theme, the logo (pictures A
//                                                 and B in turn)
//
// Lines on standard output: "ready" once storing begins, "done <what>" after each store that
// returned, and "failed <why>" (a box no store here should show, as "<title> | <text>", or a
// control or window that is not there); it then ends with status 2.

#include "app/exitflow.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/startup.h"
#include "backup/frmbackup.h"
#include "controls.h"
#include "crashplan.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"
#include "scripteddialogs.h"
#include "testing/frmpas2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace kelvane;

namespace {

void say(const QString &line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &why) {
    say(QStringLiteral("failed ") + why);
    ::_exit(2);
}

void click(QWidget *window, const char *name) {
    childOf<QAbstractButton>(window, QString::fromLatin1(name))->click();
}

QLineEdit *box(QWidget *window, const QString &name) {
    return childOf<QLineEdit>(window, name);
}

// Lets the posted work of the last step run, as the event loop does between two user actions.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

[[noreturn]] void registerForever(Frm1 *main) {
    say(QStringLiteral("ready"));
    for (;;) {
        click(main, "Command1");
        QString code = box(main, QStringLiteral("Text11"))->text();
        if (code.isEmpty()) { // nobody registered yet: nothing is proposed
            code = QStringLiteral("1");
            box(main, QStringLiteral("Text11"))->setText(code);
        }
        const crashplan::Particulars typed = crashplan::particularsFor(code);
        box(main, QStringLiteral("Text6"))->setText(typed.firstName);
        box(main, QStringLiteral("Text4"))->setText(typed.lastName);
        box(main, QStringLiteral("Text5"))->setText(typed.age);
        box(main, QStringLiteral("Text7"))->setText(typed.education);
        const QPair<const char *, QString> choices[] = {
            {"Combo1", typed.marital}, {"Combo2", typed.sex}, {"Combo3", typed.group}};
        for (const auto &[name, text] : choices) {
            auto *list = childOf<QComboBox>(main, QString::fromLatin1(name));
            const int entry = list->findText(text);
            if (entry < 0)
                fail(QStringLiteral("%1 offers no %2").arg(QString::fromLatin1(name), text));
            list->setCurrentIndex(entry);
        }
        click(main, "Command8");
        if (childOf<QFrame>(main, QStringLiteral("Frame10"))->isVisible())
            fail(QStringLiteral("the registration of %1 was not saved").arg(code));
        say(QStringLiteral("done ") + code);
        settle();
    }
}

[[noreturn]] void typeAnswersForever(Frm1 *main, quint32 seed) {
    click(main, "CmdPasokh");
    auto *sheet = main->findChild<Frmpas2 *>();
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("the answer sheet did not open"));
    say(QStringLiteral("ready"));
    QString selected;
    for (int index = 0;; ++index) {
        const crashplan::Keystroke key = crashplan::keystroke(seed, index);
        if (key.code != selected) {
            box(sheet, QStringLiteral("Text4"))->setText(key.code);
            click(sheet, "Command3");
            if (!childOf<QFrame>(sheet, QStringLiteral("Frame1"))->isVisible())
                fail(QStringLiteral("test-taker %1 was not selected").arg(key.code));
            selected = key.code;
        }
        // As a user overwrites a box: it takes the focus with its content selected.
        QLineEdit *answer = box(sheet, QStringLiteral("Txt1(%1)").arg(key.box));
        answer->setFocus();
        answer->selectAll();
        QTest::sendKeyEvent(QTest::Click, answer, Qt::Key(Qt::Key_0 + key.digit),
                            QString::number(key.digit), Qt::NoModifier);
        say(QStringLiteral("done %1").arg(index));
        settle();
    }
}

template <typename Window> Window *shownWindow(const QString &name) {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(widget);
            window && window->isVisible() && window->objectName() == name)
            return window;
    }
    fail(name + QStringLiteral(" did not open"));
}

// Leaving with a backup, as a user leaves: the main window's exit, the exit window's backup box
// ticked and confirmed; the backup window opens.
Frmbackup *leaveWithBackup(Frm1 *main) {
    click(main, "Command6");
    settle();
    QWidget *exit = shownWindow<QWidget>(QStringLiteral("exitpro"));
    childOf<QCheckBox>(exit, QStringLiteral("Check1"))->setChecked(true);
    click(exit, "k2");
    Frmbackup *backup = shownWindow<Frmbackup>(QStringLiteral("Frmbackup"));
    delete exit; // hidden for good: the program ends with the backup window
    return backup;
}

// Restores, each in a run of the program as a user makes it: the main window loaded on the
// database as it is, left with a backup, and the restore of the other backup.
[[noreturn]] void restoreForever(Frm1 *main, ScriptedDialogs &dialogs, const QString &first,
                                 const QString &second) {
    const QString database = ProgramFolder::mainDatabase();
    say(QStringLiteral("ready"));
    for (;;) {
        // The two backups differ in length: the database's length tells which it holds.
        const QString backup =
            QFileInfo(database).size() == QFileInfo(first).size() ? second : first;
        QPointer<Frmbackup> window = leaveWithBackup(main);
        box(window, QStringLiteral("Text2"))->setText(backup);
        dialogs.pushReply(DialogService::Reply::Yes);
        click(window, "VisualButtonEx3");
        settle();
        if (window)
            fail(QStringLiteral("the backup window stayed open after the restore"));
        say(QStringLiteral("done ") + QFileInfo(backup).fileName());
        main = MainWindowHost::show(); // the next start
        settle();
    }
}

// Each save of the settings, numbered by `counter` (crashplan): the clinic particulars, the
// logo flag, a statement in the question editor, the theme and the logo, each through its panel
// as a user does it.
[[noreturn]] void storeSettingsForever(Frm1 *main, ScriptedDialogs &dialogs,
                                       const QStringList &logos) {
    int counter = crashplan::counterOf(box(main, QStringLiteral("Text31"))->text());
    say(QStringLiteral("ready"));
    for (;;) {
        ++counter;
        click(main, "Command9");
        click(main, "Command67");
        box(main, QStringLiteral("Text31"))->setText(crashplan::clinicName(counter));
        box(main, QStringLiteral("Text30"))->setText(crashplan::clinicAddress(counter));
        click(main, "Command64");
        if (childOf<QFrame>(main, QStringLiteral("Frame9"))->isVisible())
            fail(QStringLiteral("the clinic particulars were not saved"));

        click(main, "Command9");
        auto *flag = childOf<QCheckBox>(main, QStringLiteral("Check1"));
        if (flag->isChecked() != (crashplan::logoFlag(counter) == QLatin1String("1")))
            flag->click(); // stored at once

        click(main, "Cmndedit");
        box(main, QStringLiteral("Text21"))
            ->setText(QString::number(crashplan::editedStatement(counter)));
        childOf<QPlainTextEdit>(main, QStringLiteral("Text22"))
            ->setPlainText(crashplan::statementText(counter));
        click(main, "Command16");

        click(main, "Command68"); // the menu is still open
        box(main, QStringLiteral("Txtthema"))->setText(crashplan::theme(counter));

        dialogs.pushFile(logos.at(crashplan::logoIndex(counter)));
        click(main, "Command65");

        say(QStringLiteral("done %1").arg(counter));
        settle();
    }
}

} // namespace

int main(int argc, char *argv[]) {
    // A control that is not there (qFatal) ends the trial with its reason, not as a kill would.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg)
            fail(text);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    setUpUserInterface();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: kelvane_crashchild MODE FOLDER [ARGUMENTS]\n");
        return 64;
    }
    const QString mode = arguments.at(1);
    ProgramFolder::setPath(arguments.at(2));
    ProgramFolder::setSharedSkinFolder(qEnvironmentVariable("KELVANE_SKIN_SOURCE"));

    // Boxes a store may show in each mode; any other one is a failure of the trial. File
    // dialogs are answered from the script.
    QStringList expected;
    if (mode == QLatin1String("restore"))
        expected = {QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟"),
                    QStringLiteral("بازيابي اطلاعات انجام شد")};
    else if (mode == QLatin1String("settings"))
        expected = {QStringLiteral("تغييرات با موفقيت ذخيره شد"), QStringLiteral(" لوگو ذخيره شد")};
    ScriptedDialogs dialogs;
    dialogs.onShow([&expected](const ScriptedDialogs::Entry &entry) {
        const bool box = entry.kind == ScriptedDialogs::Kind::Message ||
                         entry.kind == ScriptedDialogs::Kind::Timed;
        if (box && !expected.contains(entry.text))
            fail(entry.title + QStringLiteral(" | ") +
                 QString(entry.text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    });

    // The program's own start: a start the previous kill left unable to run fails here.
    std::unique_ptr<SingleInstance> instance;
    if (!StartKelvane(instance))
        fail(QStringLiteral("the program did not start"));
    Frm1 *main = MainWindowHost::loaded();
    settle();

    if (mode == QLatin1String("register"))
        registerForever(main);
    if (mode == QLatin1String("answers") && arguments.size() > 3)
        typeAnswersForever(main, arguments.at(3).toUInt());
    if (mode == QLatin1String("restore") && arguments.size() > 4)
        restoreForever(main, dialogs, arguments.at(3), arguments.at(4));
    if (mode == QLatin1String("settings") && arguments.size() > 4)
        storeSettingsForever(main, dialogs, arguments.mid(3, 2));
    std::fprintf(stderr, "kelvane_crashchild: unknown mode or missing arguments\n");
    return 64;
}
