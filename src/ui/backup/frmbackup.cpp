/*
 * Lets the user copy the main database to a backup file or copy a backup file back over it. Each
 * path row takes a typed path or one picked in a file dialog. Both commands close every database
 * connection first, then run one copy through runCopy. While the copy runs, the other path
 * controls are off, progress shows once the copy has run 300 ms, and a close request waits until
 * the copy stops at its next block. A copy that succeeds shows a message and closes the window,
 * and a failure leaves it open. The clock label is refreshed every second, and a hidden label
 * carries today's date into the proposed file name.
 */
#include "backup/frmbackup.h"

#include "common/jalalidate.h"
#include "common/layout.h"
#include "common/skin.h"
#include "data/database.h"
#include "platform/defaulttono.h"
#include "platform/dialogservice.h"
#include "platform/programfolder.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

namespace kelvane {

namespace {
// The filter handed to both the save dialog and the open dialog.
const QString FileFilter = QStringLiteral("Database Backup |*.mdbB");
const QString CopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");
// Painted as the window's background through the palette, with auto-fill turned on in the
// constructor.
const QColor LightOrange(0xFF, 0xC0, 0x80);
// A copy that has run this long shows its progress; shorter ones would only flicker.
constexpr qint64 ProgressDelayMs = 300;

// The help panel's five lines, each ended by a line break when shown.
const QString HelpLines[] = {
    QStringLiteral(
        "اين قسمت از برنامه جهت پشتيبان گيري و  برگرداندن  برنامه به حالت قبلي باستفاده از فايل "
        "پشتيبان  روش کار به اين صورت مي باشد که ابتدا بايد  روي دکمه کنار بکاپ کليک کرده دريچه اي "
        "باز مي شود بعد محلي که بکاپ را مي خواهيم ذخيره نماييم مشخص مي کنيم و روي دکمه ذخيره کليک "
        "مي کنيم دريچه بسته ميشود بعد رويدکمه بکاپ کليک مي کنيم تا پيغام نسخه پشتيبان تهيه گرديد "
        "نمايان گردد سعي کنيد هر ازگاهي از برنامه خود بکاپ گيري کرده تا در صورتي که برنامه دچار "
        "مشکل کردد و يا نياز به تعويض ويندوز داشتيد پس از نصب مجدد برنامه بتوانيد اطلاعات خود را "
        "به حالت قبل برگردانيد "),
    QStringLiteral("توجه: در صورتيکه نياز به تعويض ويندوز داريد فايل پشتيبان از برنامه خود تهيه "
                   "نموده و آنرا در محلي غير از درايوي که ويندوز را در آن نصب مي کنيد ذخيره نماييد "
                   "و پس از نصب ويندوز آنرا بازيابي نماييد"),
    QStringLiteral("روش بازيابي کردن اطلاعات"),
    QStringLiteral("ابتدا روي دکمه کنار رستور کليک کرده دريچه اي باز مي شود آخرين فايل پشتيباني را "
                   "که ذخيره نموده ايد انتخاب کرده روي اوپن کليک کرده سپس روي دکمه رستور کليک "
                   "نماييد دريچه اي باز مي شود که آيا ميخواهيد اطلاعات را بازيابي کنيد روي بله "
                   "کليک کنيد تا پيغام بازيابي اطلاعات انجام شد نمايان گردد"),
    QStringLiteral("موفق و پيروز باشيد"),
};

// Every box of this window goes through DialogService::current(); the caller chooses right to left
// per message, and the buttons default to Ok alone.
DialogService::Reply showBox(QWidget *owner, const QString &title, const QString &text,
                             DialogService::Icon icon, bool rightToLeft,
                             DialogService::Buttons buttons = DialogService::Buttons::Ok) {
    DialogService::Message message;
    message.title = title;
    message.text = text;
    message.icon = icon;
    message.buttons = buttons;
    message.rightToLeft = rightToLeft;
    return DialogService::current().message(owner, message);
}

// Replacing a file or the database cannot be undone: Enter alone must not say Yes.
bool askBeforeReplacing(QWidget *owner, const QString &question) {
    // defaultNo lives for the whole call, so it covers exactly the one question box shown below.
    DefaultToNo defaultNo;
    return showBox(owner, QString(), question, DialogService::Icon::Question, true,
                   DialogService::Buttons::YesNo) == DialogService::Reply::Yes;
}

// Buttons and captions share 11-point bold; on a caption this replaces the 12-point font that
// makeCaption set.
void setButtonFont(QWidget *button) {
    setLayoutFont(button, QStringLiteral("B Nazanin"), 11, true);
}

void setCaptionFont(QWidget *caption) {
    setLayoutFont(caption, QStringLiteral("B Nazanin"), 11, true);
}
} // namespace

// The window's size is set first because it fixes the layout factor, and every later placement and
// font reads that factor; the controls come next and the position last.
Frmbackup::Frmbackup(QWidget *parent) : QWidget(parent) {
    // Stores the scale factor on this window. buildControls and buildHelpPanel read it through
    // placeTwips and setLayoutFont, so this call must come before them.
    sizeTwips(this, 7035, 3705);
    setObjectName(QStringLiteral("Frmbackup"));
    // An accepted close deletes the window, after closeEvent has emitted closed().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Back up ...  Reastor"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    QPalette background = palette();
    background.setColor(QPalette::Window, LightOrange);
    setPalette(background);
    setAutoFillBackground(true);

    // buildHelpPanel connects m_helpButton, which buildControls makes, and the panel it creates is
    // stacked above the controls made here.
    buildControls();
    buildHelpPanel();

    // Runs after the size is fixed, so the position is clamped to the screen using the final size.
    moveWindowTwips(this, 2340, 765);
    ApplySavedSkin(this);
    // The clock and date are filled at once instead of waiting for the first one-second tick; the
    // hidden name label copies the visible date.
    refreshClock();
    m_date->setText(JalaliDate(QDateTime::currentDateTime(), 4));
    m_nameDate->setText(m_date->text());
    m_clockTimer->start();
}

Frmbackup::~Frmbackup() = default;

QString Frmbackup::dateText() const {
    return m_nameDate->text();
}

QString Frmbackup::clockText() const {
    return m_clock->text();
}

void Frmbackup::buildControls() {
    QLabel *dateCaption = makeCaption(this, QStringLiteral("DateCaption"),
                                      QStringLiteral("تاريخ امروز:"), 5460, 150, 1335, 360);
    m_date = makeLabel(this, QStringLiteral("Label1"), QString(), 3960, 150, 1440, 360);
    QLabel *clockCaption = makeCaption(this, QStringLiteral("ClockCaption"),
                                       QStringLiteral("ساعت:"), 2880, 150, 900, 360);
    m_clock = makeLabel(this, QStringLiteral("Label2"), QString(), 1980, 150, 840, 360);
    m_nameDate = makeLabel(this, QStringLiteral("Label3"), QString(), 240, 150, 1440, 360);
    // The label is created with no text. The constructor fills it from m_date.
    m_nameDate->hide(); // carries the date into the proposed name
    // Captions get 11 point instead of makeCaption's 12.
    for (QLabel *label : {dateCaption, clockCaption})
        setCaptionFont(label);
    for (QLabel *label : {m_date, m_clock}) {
        setLayoutFont(label, QStringLiteral("Tahoma"), 10, true);
        makeRightToLeft(label);
    }

    // Lays out one row: the caption at top, and 375 twips lower the path box (2160 to 6795), the
    // chooser (1620 to 2100) and the action button (240 to 1560), leaving 60-twip gaps. The
    // out-pointers fill the member fields.
    const auto makePathRow = [this](const QString &captionName, const QString &caption,
                                    const QString &boxName, const QString &chooseName,
                                    const QString &actionName, const QString &actionCaption,
                                    int top, QLineEdit **box, QPushButton **choose,
                                    QPushButton **action) {
        setCaptionFont(makeCaption(this, captionName, caption, 240, top, 6555, 345));
        *box = makeTextBox(this, boxName, 2160, top + 375, 4635, 390);
        // The path box stays left to right inside the right-to-left window, so a typed path reads
        // in its own order.
        setLayoutFont(*box, QStringLiteral("Tahoma"), 9);
        (*box)->setLayoutDirection(Qt::LeftToRight);
        // A long path scrolls in its box; the whole of it shows on the pointer.
        QLineEdit *pathBox = *box;
        // The connection uses the box as its context object, so it ends when the box is destroyed.
        connect(pathBox, &QLineEdit::textChanged, pathBox,
                [pathBox](const QString &text) { pathBox->setToolTip(text); });
        *choose = makeButton(this, chooseName, QStringLiteral("---"), 1620, top + 375, 480, 390);
        (*choose)->setToolTip(QStringLiteral("انتخاب فايل"));
        *action = makeButton(this, actionName, actionCaption, 240, top + 375, 1320, 390);
        setLayoutFont(*action, QStringLiteral("Arial"), 10, true);
    };
    // The backup row ends at 645 + 375 + 390 = 1410 twips, which leaves room before the restore
    // row at 1515.
    makePathRow(QStringLiteral("BackupCaption"), QStringLiteral("محل ذخيره نسخه پشتيبان:"),
                QStringLiteral("Text1"), QStringLiteral("b1"), QStringLiteral("VisualButtonEx2"),
                QStringLiteral("BACKUP"), 645, &m_backupPath, &m_chooseBackup, &m_backupButton);
    makePathRow(QStringLiteral("RestoreCaption"), QStringLiteral("فايل پشتيبان براي بازيابي:"),
                QStringLiteral("Text2"), QStringLiteral("b2"), QStringLiteral("VisualButtonEx3"),
                QStringLiteral("REASTOR"), 1515, &m_restorePath, &m_chooseRestore,
                &m_restoreButton);

    // The range 0 to 1000 gives a step of one tenth of a percent, while %p shows whole percent.
    // The bar sits below the restore row, which ends at 2280, and stays hidden until runCopy shows
    // it.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    placeTwips(m_progress, 240, 2505, 6555, 330);
    m_progress->setRange(0, 1000);
    m_progress->setLayoutDirection(Qt::RightToLeft);
    m_progress->setFormat(QStringLiteral("کپي فايل: %p درصد"));
    m_progress->hide();

    m_helpButton = makeButton(this, QStringLiteral("Command3"), QStringLiteral("راهنما"), 240, 3045,
                              1320, 450);
    m_exitButton =
        makeButton(this, QStringLiteral("Command1"), QStringLiteral("خروج"), 5475, 3045, 1320, 450);
    for (QPushButton *button : {m_helpButton, m_exitButton})
        setButtonFont(button);
    // Escape clicks Exit. During a copy that click only asks for the close, because closeEvent
    // defers it.
    makeCancelButton(this, m_exitButton);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer1"));
    m_clockTimer->setInterval(1000);

    connect(m_clockTimer, &QTimer::timeout, this, &Frmbackup::refreshClock);
    connect(m_chooseBackup, &QPushButton::clicked, this, &Frmbackup::chooseBackupTarget);
    connect(m_chooseRestore, &QPushButton::clicked, this, &Frmbackup::chooseRestoreSource);
    connect(m_backupButton, &QPushButton::clicked, this, &Frmbackup::backUp);
    connect(m_restoreButton, &QPushButton::clicked, this, &Frmbackup::restore);
    // Exit goes through close(), so closeEvent decides whether the window really closes.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
}

void Frmbackup::buildHelpPanel() {
    m_helpPanel = new QFrame(this);
    m_helpPanel->setObjectName(QStringLiteral("Frame1"));
    m_helpPanel->setFrameShape(QFrame::Box);
    m_helpPanel->setAutoFillBackground(true);
    // The panel covers most of the window above the buttons and hides both path rows while it is
    // shown.
    placeTwips(m_helpPanel, 735, 15, 5535, 2835);
    m_helpText = new QPlainTextEdit(m_helpPanel);
    m_helpText->setObjectName(QStringLiteral("Text4"));
    placeTwips(m_helpText, 75, 75, 5385, 2190);
    setLayoutFont(m_helpText, QStringLiteral("Tahoma"), 10);
    m_helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_helpText->setReadOnly(true);
    QString help;
    // Every line, including the last, is followed by a newline.
    for (const QString &line : HelpLines)
        help += line + QLatin1Char('\n');
    m_helpText->setPlainText(help);
    makeRightToLeft(m_helpText);
    m_closeHelpButton = makeButton(m_helpPanel, QStringLiteral("Command2"), QStringLiteral("بستن"),
                                   2160, 2340, 1215, 420);
    setButtonFont(m_closeHelpButton);
    m_helpPanel->hide();

    // raise() keeps the panel above sibling controls whatever their stacking order.
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        m_helpPanel->show();
        m_helpPanel->raise();
    });
    // Bstan only hides the panel; its text is kept for the next time Help is pressed.
    connect(m_closeHelpButton, &QPushButton::clicked, m_helpPanel, &QWidget::hide);
}

void Frmbackup::refreshClock() {
    m_clock->setText(BackupClockText(QTime::currentTime()));
}

// Returns the Back entry from ProgramFolder only when it exists as a folder. Otherwise it returns
// an empty string, which typedPath treats as a request for ProgramFolder::path().
QString Frmbackup::dialogFolder() const {
    const QString folder = ProgramFolder::file(QStringLiteral("Back"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

// For example, " x.mdbB " becomes Back/x.mdbB when the Back folder exists, and otherwise
// ProgramFolder::path() joined with x.mdbB. An empty or blank box stays empty, so the callers can
// warn.
QString Frmbackup::typedPath(const QLineEdit *box) const {
    const QString text = box->text().trimmed();
    if (text.isEmpty() || QFileInfo(text).isAbsolute())
        return text;
    const QString folder = dialogFolder();
    return QDir(folder.isEmpty() ? ProgramFolder::path() : folder).absoluteFilePath(text);
}

// The name is built from the hidden date label and the clock. Cancelling the dialog returns an
// empty string and leaves the box as it was.
void Frmbackup::chooseBackupTarget() {
    const QString name = ProposedBackupName(m_nameDate->text(), m_clock->text());
    const QString folder = dialogFolder();
    const QString proposal = folder.isEmpty() ? name : QDir(folder).filePath(name);
    const QString chosen = DialogService::current().saveFileName(
        this, QStringLiteral("ذخيره نسخه پشتيبان"), proposal, FileFilter);
    if (!chosen.isEmpty())
        m_backupPath->setText(QDir::toNativeSeparators(chosen));
}

void Frmbackup::chooseRestoreSource() {
    const QString chosen = DialogService::current().openFileName(
        this, QStringLiteral("انتخاب فايل پشتيبان"), dialogFolder(), FileFilter);
    if (!chosen.isEmpty())
        m_restorePath->setText(QDir::toNativeSeparators(chosen));
}

// Help and Exit stay enabled, so the user can still read the help or ask to close during a copy.
void Frmbackup::setCommandsEnabled(bool enabled) {
    const QList<QWidget *> controls{m_backupPath,  m_chooseBackup,  m_backupButton,
                                    m_restorePath, m_chooseRestore, m_restoreButton};
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

Status Frmbackup::runCopy(const std::function<Status(const CopyHook &)> &copy) {
    // Sets m_copying for the whole call and puts back its earlier value on return. closeEvent and
    // the re-entry checks in backUp and restore depend on this flag.
    QScopedValueRollback<bool> copying(m_copying, true);
    setCommandsEnabled(false);
    // Resets the bar so that a second copy does not briefly show the previous copy's value.
    m_progress->setValue(0);
    QElapsedTimer running;
    running.start();
    // Example: 3 MB copied of 12 MB after 400 ms gives 3·1000/12 = 250, shown as 25%. The
    // multiplication is done in qint64 before the division, and total > 0 guards against dividing
    // by zero. Returning false asks the copy to stop.
    const Status status = copy(eventLoopHook([this, &running](qint64 copied, qint64 total) {
        if (running.elapsed() >= ProgressDelayMs && total > 0) {
            m_progress->setValue(int(copied * 1000 / total));
            m_progress->show();
        }
        return !m_closeRequested;
    }));
    // The bar is hidden and the commands come back whatever the copy returned, including when it
    // was stopped.
    m_progress->hide();
    setCommandsEnabled(true);
    return status;
}

// The failure box has the generic line, then the copy's error, then, for a failed restore stage, a
// line saying the program's data was left as it was.
void Frmbackup::showCopyFailure(const QString &error, bool databaseUntouched) {
    QString text = CopyFailed + QStringLiteral("\r\n") + error;
    if (databaseUntouched)
        text += QStringLiteral("\r\n") + QStringLiteral("اطلاعات برنامه دست نخورده باقي ماند.");
    showBox(this, QString(), text, DialogService::Icon::Critical, true);
}

// Returns if a click arrives while a copy is already running.
void Frmbackup::backUp() {
    if (m_copying)
        return;
    const QString target = typedPath(m_backupPath);
    if (target.isEmpty()) {
        showBox(this, QStringLiteral("خطا"),
                QStringLiteral("لطفا مسير تهيه نسخه پشتيبان را وارد کنيد"),
                DialogService::Icon::Warning, true);
        return;
    }
    // Answering No to replacing an existing file shows an information box, and nothing is copied.
    if (QFileInfo::exists(target) &&
        !askBeforeReplacing(
            this, QStringLiteral("فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را "
                                 "جايگزين کنيد؟"))) {
        showBox(this, QString(), QStringLiteral("عدم موفقيت در تهيه نسخه پشتيبان"),
                DialogService::Icon::Information, true);
        return;
    }

    const QString database = ProgramFolder::mainDatabase();
    // Every connection is closed before the file is settled and read. If settling fails, its error
    // is shown and no copy starts.
    Database::closeAll();
    const Status settled = SettleDatabase(database);
    if (!settled) {
        showBox(this, QStringLiteral("Error"), settled.error(), DialogService::Icon::Warning, true);
        return;
    }
    const Status copied =
        runCopy([&](const CopyHook &hook) { return CopyFileBlocks(database, target, hook); });
    // A close asked for during the copy is carried out now, with no message about the copy's
    // result. m_copying is false again, so closeEvent accepts it.
    if (m_closeRequested) {
        close();
        return;
    }
    if (!copied) {
        showCopyFailure(copied.error(), false);
        return;
    }
    // The success box is shown before close(), so the user sees it before the window goes.
    showBox(this, QString(), QStringLiteral("نسخه پشتيبان تهيه گرديد"), DialogService::Icon::None,
            false);
    close();
}

// Restore asks before every run, because it always overwrites the database.
void Frmbackup::restore() {
    if (m_copying)
        return;
    const QString source = typedPath(m_restorePath);
    if (source.isEmpty()) {
        showBox(this, QStringLiteral("خطا"), QStringLiteral("لطفا مسير فايل مربوطه را وارد کنيد"),
                DialogService::Icon::Warning, true);
        return;
    }
    if (!askBeforeReplacing(this, QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟"))) {
        showBox(this, QString(), QStringLiteral("عدم موفقيت در بازيابي اطلاعات "),
                DialogService::Icon::None, false);
        return;
    }

    const QString database = ProgramFolder::mainDatabase();
    Database::closeAll();
    // The backup is first copied to a staging file beside the database, and the database is not
    // touched until ReplaceWithStaged runs.
    const Status staged =
        runCopy([&](const CopyHook &hook) { return StageRestore(source, database, hook); });
    if (m_closeRequested) {
        // A close during staging removes the partly staged file before the window closes.
        QFile::remove(RestoreStagingPath(database));
        close();
        return;
    }
    if (!staged) {
        showCopyFailure(staged.error(), true);
        return;
    }
    // Puts the staged file in the database's place. If that fails, the message adds a request to
    // close the other windows and leave only the main one and this one open.
    const Status replaced = ReplaceWithStaged(database);
    if (!replaced) {
        showBox(this, QStringLiteral("خطا"),
                replaced.error() +
                    QStringLiteral("تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره"),
                DialogService::Icon::Warning, true);
        return;
    }
    showBox(this, QString(), QStringLiteral("بازيابي اطلاعات انجام شد"), DialogService::Icon::None,
            false);
    close();
}

// While m_copying is set, the close is only recorded. runCopy's hook then returns false, and
// backUp or restore calls close() again once the flag is cleared.
void Frmbackup::closeEvent(QCloseEvent *event) {
    if (m_copying) {
        // The copy stops at its next block and the window closes then, leaving nothing half
        // written.
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // The timer is stopped before closed() is emitted; the window is then deleted because of
    // WA_DeleteOnClose.
    m_clockTimer->stop();
    event->accept();
    emit closed();
}

} // namespace kelvane
