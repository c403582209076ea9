/*
 * Implements a modal dialog that fetches the latest release number over the network, compares it
 * with the running version, and then either starts the updater program or tells the user why it
 * did not. checkClicked drives the flow. It marks the dialog busy, fetches with a bounded wait
 * through InternetTransfer, and hands over to startUpdater, which checks that the install can be
 * updated in place and then launches the updater minimised. The flags m_checking and
 * m_closeAfterCheck are shared with reject, so a close during the fetch cancels the transfer and
 * the dialog closes only once checkClicked unwinds.
 */
#include "update/frmupdate.h"

#include "common/layout.h"
#include "common/skin.h"
#include "platform/dialogservice.h"
#include "platform/programstarter.h"
#include "update/internettransfer.h"
#include "update/updatesource.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace kelvane {

namespace {
// The hourglass for as long as it lives, unless released earlier.
class WaitCursor {
public:
    // The override cursor is pushed at construction. release pops it at most once, because m_shown
    // is cleared after the first restore, so the explicit release calls in checkClicked followed
    // by the destructor's call pop only this object's cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    void release() {
        if (m_shown)
            QApplication::restoreOverrideCursor();
        m_shown = false;
    }

private:
    bool m_shown = true;
};
} // namespace

// The updater folder defaults to the executable's folder and the fetch timeout to UpdateSource's
// constant. Both can be replaced through the header setters before a check runs.
FrmUpdate::FrmUpdate(QWidget *parent)
    : QDialog(parent), m_updaterFolder(QCoreApplication::applicationDirPath()),
      m_fetchTimeoutMs(UpdateSource::VersionFetchTimeoutMs) {
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sizeTwips(this, 6300, 3000);
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_versionLabel = makeSkinLabel(this, QStringLiteral("Label1"), QString(), 240, 180, 5820, 495);
    setLayoutFont(m_versionLabel, QStringLiteral("Arial"), 14, true);
    m_versionLabel->setLayoutDirection(Qt::LeftToRight);
    m_instructions = makeSkinLabel(
        this, QStringLiteral("SkinLabel1"),
        QStringLiteral("جهت به روز رساني نرم افزار ابتدا اتصال به اينترنت را چک کنيد سپس روي دکمه "
                       "آپديت کليک کنيد"),
        240, 780, 5820, 1020);
    setLayoutFont(m_instructions, QStringLiteral("B Nazanin"), 12, true);
    m_checkButton = makeButton(this, QStringLiteral("Command1"), QStringLiteral("بررسي آپديت جديد"),
                               3300, 2100, 2760, 555);
    setLayoutFont(m_checkButton, QStringLiteral("B Nazanin"), 12, true);
    m_exitButton =
        makeButton(this, QStringLiteral("Command2"), QStringLiteral("خروج"), 240, 2100, 1800, 555);
    setLayoutFont(m_exitButton, QStringLiteral("B Nazanin"), 12, true);
    makeCancelButton(this, m_exitButton);
    m_transfer = new InternetTransfer(this);
    m_transfer->setObjectName(QStringLiteral("Inet1"));

    connect(m_checkButton, &QPushButton::clicked, this, &FrmUpdate::checkClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &FrmUpdate::reject);

    // Load: version in the caption and the label, place, skin.
    const QString version = UpdateSource::runningVersionText();
    setWindowTitle(version);
    m_versionLabel->setText(version);
    moveWindowTwips(this, 4085, 2745);
    ApplySavedSkin(this);
}

FrmUpdate::~FrmUpdate() = default;

bool FrmUpdate::run(QWidget *owner) {
    // The dialog lives on the stack, so hasStartedUpdater is read after exec has returned but
    // before the dialog is destroyed.
    FrmUpdate window(owner);
    window.exec();
    return window.hasStartedUpdater();
}

void FrmUpdate::reject() {
    // reject can only arrive here while checkClicked is still waiting inside openUrl. Closing then
    // would pull the dialog out from under it, so the close is deferred to the end of checkClicked
    // and cancel cuts the wait short.
    if (m_checking) {
        m_closeAfterCheck = true;
        m_transfer->cancel();
        return;
    }
    QDialog::reject();
}

void FrmUpdate::checkClicked() {
    // Keeps a second check from starting while the first is still fetching.
    if (m_checking)
        return;
    m_checking = true;
    m_checkButton->setEnabled(false);
    setWindowTitle(QStringLiteral("Please wait..."));
    WaitCursor hourglass;

    // The idle timeout and the overall deadline share one value, so even a server that keeps
    // trickling data ends the wait after m_fetchTimeoutMs.
    m_transfer->setIdleTimeout(m_fetchTimeoutMs);
    m_transfer->setDeadline(m_fetchTimeoutMs);
    const QString text = m_transfer->openUrl(QUrl(UpdateSource::versionFileUrl()),
                                             UpdateSource::VersionFileMaxBytes);
    // Whatever readVersionNumber yields for an empty or failed fetch leads to the updater only if
    // it exceeds the running version; otherwise the user gets the message below, which covers both
    // "up to date" and "no connection".
    const double latest = UpdateSource::readVersionNumber(text);

    if (m_closeAfterCheck) {
        // The user left while the server was being asked: no outcome is acted upon.
    } else if (latest > UpdateSource::runningVersionValue()) {
        // The hourglass goes before any message box or launch so the user answers boxes with a
        // normal pointer.
        hourglass.release();
        // On success startUpdater has already cleared m_checking and accepted the dialog, so the
        // restore steps below are skipped. On failure control falls through to them.
        if (startUpdater())
            return;
    } else {
        hourglass.release();
        DialogService::Message upToDate;
        upToDate.text = QStringLiteral("شما آخرين ورژن نرم افزار را داريد و يا اينکه ارتباط شما با "
                                       "اينترنت برقرار نمي باشد ");
        upToDate.icon = DialogService::Icon::Information;
        upToDate.rightToLeft = true;
        DialogService::current().message(this, upToDate);
    }
    // release is harmless when repeated, and this call covers the close-after-check branch, which
    // released nothing.
    hourglass.release();
    setWindowTitle(UpdateSource::runningVersionText());
    m_checkButton->setEnabled(true);
    m_checking = false;
    // The deferred close happens only after the title, the button and m_checking are restored.
    if (m_closeAfterCheck) {
        m_closeAfterCheck = false;
        QDialog::reject();
    }
}

bool FrmUpdate::startUpdater() {
    // Installed where the setup program cannot go (a package, a folder this user cannot write),
    // the updater would only fail at the end of its download: the user learns instead where the
    // new release comes from.
    const Status updatable = UpdateSource::inPlaceUpdate(m_updaterFolder);
    // A failed Status keeps the dialog open, with its error text after the notice that a new
    // release exists.
    if (!updatable) {
        DialogService::Message elsewhere;
        elsewhere.text =
            QStringLiteral("نسخه جديدي از نرم افزار منتشر شده است.\n") + updatable.error();
        elsewhere.icon = DialogService::Icon::Information;
        elsewhere.rightToLeft = true;
        DialogService::current().message(this, elsewhere);
        return false;
    }
    const QString updater = QDir(m_updaterFolder).filePath(UpdateSource::updaterProgramName());
    const Status started = ProgramStarter::start(updater, ProgramStarter::WindowState::Minimised);
    // m_updaterStarted is set before accept so that run reads true once exec returns. The signal
    // is emitted after accept, so its receivers find the dialog already closed.
    if (started) {
        m_updaterStarted = true;
        m_checking = false;
        accept();
        emit updaterStarted();
        return true;
    }
    DialogService::Message failure;
    failure.title = QStringLiteral("خطا");
    // The left-to-right marks around the path keep a Latin path readable inside the right-to-left
    // message.
    failure.text = QStringLiteral("برنامه بروز رساني اجرا نشد:\n\u200E%1\u200E\n%2")
                       .arg(QDir::toNativeSeparators(updater), started.error());
    failure.icon = DialogService::Icon::Critical;
    failure.rightToLeft = true;
    DialogService::current().message(this, failure);
    return false;
}

} // namespace kelvane
