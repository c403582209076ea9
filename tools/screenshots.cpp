// Renders every window of Kelvane into PNG files, filled with long Persian particulars: each
// window as drawn (NAME.png) and the whole screen around it (NAME-screen.png), so placement on
// small screens shows too. Run it on a display (xvfb-run); scripts/screenshots.sh runs it at
// the screen sizes and scales the program is tried at.
//
//     kelvane_screenshots OUTPUT_FOLDER [SKIN_NUMBER]

#include "app/about.h"
#include "app/exitpro.h"
#include "app/frm1.h"
#include "app/mainwindowhost.h"
#include "app/navigation.h"
#include "app/startup.h"
#include "backup/frmbackup.h"
#include "data/database.h"
#include "data/datacontrol.h"
#include "platform/dialogservice.h"
#include "platform/programfolder.h"
#include "report/reportpreview.h"
#include "scoring/frmklid.h"
#include "scoring/frmp.h"
#include "testing/frmcode.h"
#include "testing/frmpas2.h"
#include "testing/frmtest.h"
#include "update/frmupdate.h"
#include "updater/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <utility>

using namespace kelvane;

namespace {

// Set once in main() from the first argument; capture() writes every PNG into it.
QString outputFolder;

// Runs a nested event loop for ms milliseconds, so timers, paints and queued clicks keep going
// while the script waits, which a plain sleep would stop.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void capture(QWidget *window, const QString &name) {
    // The 400 ms let the window paint and be placed before both grabs.
    wait(400);
    // grab() renders the widget itself. grabWindow(0) takes the whole screen, so a window placed
    // off the available area shows in the -screen file.
    window->grab().save(QDir(outputFolder).filePath(name + QStringLiteral(".png")));
    if (QScreen *screen = window->screen())
        screen->grabWindow(0).save(
            QDir(outputFolder).filePath(name + QStringLiteral("-screen.png")));
    // One line per capture gives the frame's place and size against the available area, in the
    // form "frm1: 0,0 700x560 on 1280x984".
    QTextStream(stdout) << name << ": " << window->frameGeometry().x() << ','
                        << window->frameGeometry().y() << ' ' << window->frameGeometry().width()
                        << 'x' << window->frameGeometry().height() << " on "
                        << window->screen()->availableGeometry().width() << 'x'
                        << window->screen()->availableGeometry().height() << '\n';
}

// Answers input boxes with the prepared code and lets every other box pass unseen, except the
// ones captured: those are shown for real and captured before they close.
class ShotDialogs : public DialogService {
public:
    // Every input box is answered with this code; main() sets it to "1".
    QString code;
    QString file;        // what the next open dialog returns
    QString captureNext; // the name of the next box to capture, empty for none

    // Unless a capture is pending, the message is dropped unseen. Otherwise the real message is
    // shown for 60000 ms instead of the given time, so it stays up until captureModal()'s timer
    // grabs and closes it.
    void timedMessage(QWidget *owner, const QString &text, int) override {
        if (captureNext.isEmpty())
            return;
        captureModal();
        m_real.timedMessage(owner, text, 60000);
    }
    // Every uncaptured question is answered Reply::No; a captured one returns the real box's reply
    // after the capture closes it.
    Reply message(QWidget *owner, const Message &message) override {
        if (captureNext.isEmpty())
            return Reply::No;
        captureModal();
        return m_real.message(owner, message);
    }
    // A captured input box is shown for real, but its entry is discarded and the prepared code is
    // returned all the same.
    QString inputBox(QWidget *owner, const QString &prompt, const QString &title,
                     const QString &defaultText) override {
        if (captureNext.isEmpty())
            return code;
        captureModal();
        m_real.inputBox(owner, prompt, title, defaultText);
        return code;
    }
    // std::exchange hands out the prepared file once and clears it, so a second open dialog gets
    // an empty name.
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override {
        return std::exchange(file, QString());
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override {
        return QString();
    }

private:
    // Clears captureNext first, so one request captures one box. The timer is set before the real
    // box opens and fires inside that box's own event loop 600 ms later. It grabs the active modal
    // widget and closes it, which lets the real call return.
    void captureModal() {
        const QString name = captureNext;
        captureNext.clear();
        QTimer::singleShot(600, [name] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            capture(box, name);
            box->close();
        });
    }
    QtDialogService m_real;
};

// Writes one IDE record and one Answer record under the code, returning false if either table
// fails to open or to update. The answer fields are named "1" up to the answer count.
bool addTestTaker(const QString &code, const QStringList &values, const QStringList &answers) {
    const QString main = ProgramFolder::mainDatabase();
    DataControl ide(main, QStringLiteral("IDE"));
    DataControl answer(main, QStringLiteral("Answer"));
    if (!ide.open() || !answer.open())
        return false;
    ide.addNew();
    ide.setField(QStringLiteral("Code"), code);
    const QStringList fields{
        QStringLiteral("FName"),  QStringLiteral("LName"), QStringLiteral("Sen"),
        QStringLiteral("Tahsil"), QStringLiteral("Date"),  QStringLiteral("Time"),
        QStringLiteral("Taahol"), QStringLiteral("Jens"),  QStringLiteral("Group")};
    for (int i = 0; i < fields.size(); ++i)
        ide.setField(fields.at(i), values.value(i));
    answer.addNew();
    answer.setField(QStringLiteral("Code"), code);
    for (int n = 1; n <= answers.size(); ++n)
        answer.setField(QString::number(n), answers.at(n - 1));
    // && stops at the first failure: if the IDE record fails, the answers are not written.
    return ide.update() && answer.update();
}

void installSkin(const QString &number) {
    // The skins come from the program folder beside the tool's own directory and are copied into
    // the temporary program folder set in main().
    const QString source =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../program/skin");
    const QDir target(ProgramFolder::file(QStringLiteral("skin")));
    QDir().mkpath(target.path());
    for (const QString &name : QDir(source).entryList({QStringLiteral("*.skn")}, QDir::Files))
        QFile::copy(QDir(source).filePath(name), target.filePath(name));
    QFile list(target.filePath(QStringLiteral("skin.txt")));
    // skin.txt holds only the chosen number, ended by CR LF.
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        list.write(number.toUtf8() + "\r\n");
}

// Unlike the tests' helper, this returns findChild()'s result directly, which is null when the
// name is missing.
template <typename T> T *child(QWidget *window, const char *name) {
    return window->findChild<T *>(QString::fromLatin1(name));
}

// A clinic logo of our own, stored as the logo file.
void installLogo() {
    // A 360 by 240 picture: a diagonal blue-to-violet gradient, a half-transparent white circle of
    // radius 60 centred at 180,100, and a bold white word below it.
    QImage logo(360, 240, QImage::Format_RGB32);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 360, 240);
    fill.setColorAt(0, QColor(0x2E, 0x6E, 0xB8));
    fill.setColorAt(1, QColor(0x6A, 0x5A, 0x9C));
    painter.fillRect(logo.rect(), fill);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(180, 100), 60, 60);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 170, 360, 60), Qt::AlignCenter, QStringLiteral("آرامش"));
    painter.end();
    // Saved as the program's logo file, which main() also hands to the open-file dialog before
    // pressing Command65.
    logo.save(ProgramFolder::logoFile(), "PNG");
}

// Returns the first visible preview among the top-level windows, or null.
ReportPreview *shownPreview() {
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
            return preview;
    return nullptr;
}

// The preview a command has just opened, captured and closed.
void capturePreview(const QString &name) {
    // When no preview has opened, nothing is captured.
    if (ReportPreview *preview = shownPreview()) {
        capture(preview, name);
        preview->close();
    }
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    setUpUserInterface();
    // A missing output folder exits with 2; failed setup later exits with 1.
    if (argc < 2) {
        QTextStream(stderr) << "usage: kelvane_screenshots OUTPUT_FOLDER [SKIN_NUMBER]\n";
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputFolder);

    // Every database, skin and logo lives in this temporary folder, which is removed when main()
    // returns.
    QTemporaryDir folder;
    ProgramFolder::setPath(folder.path());
    if (!Database::prepareAll(folder.path())) {
        QTextStream(stderr) << "cannot create the databases\n";
        return 1;
    }
    // The second argument picks the skin; it defaults to 1.
    installSkin(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1"));
    {
        // The clinic's name and address get long values; a failed update is only reported, and the
        // run goes on.
        DataControl theme(ProgramFolder::settingsDatabase(), QStringLiteral("Theme"));
        if (theme.open()) {
            theme.setField(QStringLiteral("Name"),
                           QStringLiteral("کلينيک روانشناسي و مشاوره آرامش انديشه پويا"));
            theme.setField(QStringLiteral("Adress"),
                           QStringLiteral("تهران، خيابان آزادي، نرسيده به ميدان آزادي، کوچه "
                                          "شهيد محمدحسين فهميده، پلاک 127، واحد 4"));
            if (!theme.update())
                QTextStream(stderr) << "clinic particulars not stored\n";
        }
    }
    QStringList answers;
    // Eighty answers: every seventh, from 7 to 77, is empty, eleven in all, and the rest run 1 to
    // 5 as 1 + n % 5.
    for (int n = 1; n <= 80; ++n)
        answers << (n % 7 == 0 ? QString() : QString::number(1 + n % 5));
    const QStringList particulars{QStringLiteral("محمدرضا عبدالحسين"),
                                  QStringLiteral("حسيني فيروزآبادي طباطبايي"),
                                  QStringLiteral("38"),
                                  QStringLiteral("کارشناسي ارشد روانشناسي باليني"),
                                  QStringLiteral("1402/11/28"),
                                  QStringLiteral("14:35:07"),
                                  QStringLiteral("متأهل"),
                                  QStringLiteral("مرد"),
                                  QStringLiteral("C")};
    // Code 1 carries the long particulars and code 2 a short record. Code 2 is later typed into
    // the directory's Text5 before the message-delete capture.
    if (!addTestTaker(QStringLiteral("1"), particulars, answers) ||
        !addTestTaker(QStringLiteral("2"),
                      {QStringLiteral("مريم"), QStringLiteral("احمدي"), QStringLiteral("27"),
                       QStringLiteral("ليسانس"), QStringLiteral("1402/03/14"),
                       QStringLiteral("09:12:00"), QStringLiteral("مجرد"), QStringLiteral("زن"),
                       QStringLiteral("A")},
                      answers)) {
        QTextStream(stderr) << "cannot register the test-takers\n";
        return 1;
    }

    installLogo();
    ShotDialogs dialogs;
    dialogs.code = QStringLiteral("1");
    // Installed before any window opens, so every box the program asks for goes through
    // ShotDialogs. It is removed again before dialogs leaves scope.
    DialogService::install(&dialogs);

    Frm1 *main = MainWindowHost::show();
    capture(main, QStringLiteral("frm1"));
    child<QPushButton>(main, "Command1")->click();
    child<QLineEdit>(main, "Text6")->setText(particulars.at(0));
    child<QLineEdit>(main, "Text4")->setText(particulars.at(1));
    child<QLineEdit>(main, "Text5")->setText(particulars.at(2));
    child<QLineEdit>(main, "Text7")->setText(particulars.at(3));
    child<QComboBox>(main, "Combo1")->setCurrentIndex(1);
    child<QComboBox>(main, "Combo2")->setCurrentIndex(0);
    child<QComboBox>(main, "Combo3")->setCurrentIndex(2);
    capture(main, QStringLiteral("frm1-registration"));
    // The open list is captured, then closed so it does not cover the next steps.
    child<QComboBox>(main, "Combo1")->showPopup();
    capture(main, QStringLiteral("frm1-list"));
    child<QComboBox>(main, "Combo1")->hidePopup();
    child<QPushButton>(main, "Command10")->click();

    child<QPushButton>(main, "Command9")->click();
    // The next open-file dialog returns the logo file, and the next box is captured as
    // message-logo.
    dialogs.file = ProgramFolder::logoFile();
    dialogs.captureNext = QStringLiteral("message-logo");
    // The click runs from wait()'s event loop, not here, so a modal box it opens does not block
    // the script. captureModal()'s 600 ms timer closes that box well within the 1500 ms.
    QTimer::singleShot(0, [main] { child<QPushButton>(main, "Command65")->click(); });
    wait(1500);
    child<QCheckBox>(main, "Check1")->setChecked(true);
    capture(main, QStringLiteral("frm1-settings"));
    child<QPushButton>(main, "Command68")->click();
    capture(main, QStringLiteral("frm1-theme"));
    child<QPushButton>(main, "Command46")->click();
    child<QPushButton>(main, "Cmndedit")->click();
    child<QLineEdit>(main, "Text21")->setText(QStringLiteral("59"));
    capture(main, QStringLiteral("frm1-editor"));
    child<QPushButton>(main, "Command15")->click();
    child<QPushButton>(main, "Command67")->click();
    child<QLineEdit>(main, "Text24")->setText(QStringLiteral("paziresh@arameshe-andisheh.ir"));
    child<QLineEdit>(main, "Text28")->setText(QStringLiteral("021-88776655"));
    capture(main, QStringLiteral("frm1-clinic"));
    child<QPushButton>(main, "Command7")->click();
    child<QPushButton>(main, "Command11")->click();
    capture(main, QStringLiteral("frm1-sources"));
    child<QPushButton>(main, "Command13")->click();

    child<QPushButton>(main, "Command2")->click();
    FrmTest *run = FrmTest::loaded();
    // The test window that Command2 opened is found through FrmTest::loaded().
    capture(run, QStringLiteral("frmtest-start"));
    child<QPushButton>(run, "Command1")->click();
    capture(run, QStringLiteral("frmtest-running"));
    // Whatever box follows Text6's new text is captured as message-end; the wait gives it time.
    dialogs.captureNext = QStringLiteral("message-end");
    child<QLineEdit>(run, "Text6")->setText(QStringLiteral("81"));
    wait(1500);
    run->close();

    Frmpas2 *sheet = OpenAnswerSheet(main);
    child<QLineEdit>(sheet, "Text4")->setText(QStringLiteral("1"));
    child<QPushButton>(sheet, "Command3")->click();
    capture(sheet, QStringLiteral("frmpas2"));
    sheet->close();

    child<QPushButton>(main, "Command4")->click();
    // The last visible FrmCode among the top-level windows is taken as the directory that Command4
    // opened.
    FrmCode *directory = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<FrmCode *>(window); found && found->isVisible())
            directory = found;
    capture(directory, QStringLiteral("frmcode"));
    child<QComboBox>(directory, "DataCombo1")->setEditText(particulars.at(1));
    capture(directory, QStringLiteral("frmcode-search"));
    child<QComboBox>(directory, "Combo3")->setEditText(QStringLiteral("C"));
    child<QPushButton>(directory, "Command1")->click();
    capturePreview(QStringLiteral("reportpreview-group"));
    child<QLineEdit>(directory, "Text5")->setText(QStringLiteral("2"));
    dialogs.captureNext = QStringLiteral("message-delete");
    // As with Command65, the click is deferred to wait()'s loop so the message-delete box can be
    // captured and closed.
    QTimer::singleShot(0, [directory] { child<QPushButton>(directory, "Command2")->click(); });
    wait(2500);
    directory->close();

    // The main window is taken again from MainWindowHost rather than reusing the earlier pointer.
    main = MainWindowHost::loaded();
    child<QPushButton>(main, "Command3")->click();
    FrmkLID *scoring = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<FrmkLID *>(window); found && found->isVisible())
            scoring = found;
    // The input box that Command1 asks for is captured as input-code and answered with code 1.
    dialogs.captureNext = QStringLiteral("input-code");
    QTimer::singleShot(0, [scoring] { child<QPushButton>(scoring, "Command1")->click(); });
    wait(2500);
    capture(scoring, QStringLiteral("frmklid"));
    child<QPushButton>(scoring, "Command2")->click();
    capture(scoring, QStringLiteral("frmklid-help"));
    child<QPushButton>(scoring, "Command7")->click();
    child<QPushButton>(scoring, "Command3")->click();
    capturePreview(QStringLiteral("reportpreview-list"));
    child<QPushButton>(scoring, "Cmdprof")->click();
    capture(Frmp::loaded(), QStringLiteral("frmp"));
    // After cmdprint, the sheet is captured reduced, then the preview after 600 ms more, then the
    // sheet again as restored.
    child<QPushButton>(Frmp::loaded(), "cmdprint")->click();
    capture(Frmp::loaded(), QStringLiteral("frmp-reduced"));
    wait(600);
    capturePreview(QStringLiteral("reportpreview-profile"));
    capture(Frmp::loaded(), QStringLiteral("frmp-restored"));
    Frmp::loaded()->close();
    scoring->close();
    // A short wait lets the closed windows finish closing before the next windows open.
    wait(200);

    {
        About box;
        box.show();
        // About's own timers run for 1500 ms before the capture.
        wait(1500);
        capture(&box, QStringLiteral("about"));
    }
    {
        auto *window = new exitpro;
        window->show();
        capture(window, QStringLiteral("exitpro"));
        delete window;
    }
    {
        auto *window = new Frmbackup;
        window->show();
        capture(window, QStringLiteral("frmbackup"));
        child<QPushButton>(window, "Command3")->click();
        capture(window, QStringLiteral("frmbackup-help"));
        delete window;
    }
    {
        FrmUpdate window;
        window.show();
        capture(&window, QStringLiteral("frmupdate"));
    }
    {
        // Progress is given the temporary program folder.
        Progress window(folder.path());
        window.show();
        capture(&window, QStringLiteral("progress"));
    }
    // The service is removed before dialogs is destroyed at main()'s end, and the main and test
    // windows are freed while app still exists.
    DialogService::install(nullptr);
    delete MainWindowHost::loaded();
    FrmTest::unload();
    return 0;
}
