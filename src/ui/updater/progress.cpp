/*
 * Implements the updater's window. The update button checks that the folder can be written in
 * place, takes a file name from the hidden address box, and has FileDownloader write the setup
 * program into the folder while its progress signals move the bar. The button's caption doubles as
 * the state: the idle caption means no download is running, and any other caption means a click
 * cancels. On completion the file is made executable and started minimised, then end hides the
 * window and emits ended once. Exit and the close box both go through exitClicked, which during a
 * download only cancels and marks the request; updateClicked ends the window once DownloadFile
 * returns.
 */
#include "updater/progress.h"

#include "common/layout.h"
#include "platform/dialogservice.h"
#include "platform/programstarter.h"
#include "update/filedownloader.h"
#include "update/updatesource.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace kelvane {

namespace {
// Each caption is one shared string; updateClicked tells the state by comparing the button's text
// with idleCaption, so the two must stay identical.
const QString &idleCaption() {
    static const QString caption = QStringLiteral("دانلود");
    return caption;
}
const QString &cancelCaption() {
    static const QString caption = QStringLiteral("انصراف");
    return caption;
}
} // namespace

Progress::Progress(const QString &folder, QWidget *parent) : QWidget(parent), m_folder(folder) {
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sizeTwips(this, 8400, 2900);
    setObjectName(QStringLiteral("Progress"));
    setWindowTitle(QStringLiteral("Downloading File ... "));
    setLayoutDirection(Qt::RightToLeft);

    const QColor purple(0x80, 0x00, 0x80);
    m_productLabel =
        makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Kelvane"), 0, 90, 8400, 480);
    m_productLabel->setAlignment(Qt::AlignCenter);
    setLayoutFont(m_productLabel, QStringLiteral("Arial"), 16, true);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 100 lets downloadProgress put the reported percent straight into the bar.
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    // Filled from the left as the platform's bar always was; mirrored, Fusion draws a stray
    // sliver at 0 and overruns the right edge.
    m_progressBar->setLayoutDirection(Qt::LeftToRight);
    placeTwips(m_progressBar, 360, 690, 6480, 420);

    m_percentLabel =
        makeLabel(this, QStringLiteral("Label4"), QStringLiteral("0"), 6960, 600, 1080, 600);
    m_percentLabel->setAlignment(Qt::AlignCenter);
    setLayoutFont(m_percentLabel, QStringLiteral("Arial"), 22, true);
    QPalette digits = m_percentLabel->palette();
    digits.setColor(QPalette::WindowText, purple);
    m_percentLabel->setPalette(digits);

    m_updateButton =
        makeButton(this, QStringLiteral("cmdUpdate"), idleCaption(), 5880, 1380, 2160, 510);
    m_exitButton =
        makeButton(this, QStringLiteral("Command1"), QStringLiteral("خروج"), 3540, 1380, 2160, 510);
    for (QPushButton *button : {m_updateButton, m_exitButton})
        setLayoutFont(button, QStringLiteral("B Nazanin"), 12, true);

    m_siteLabel = makeLabel(this, QStringLiteral("Label2(0)"),
                            QStringLiteral("سايت: \u200Ewww.kelvane.ir"), 4200, 2130, 3840, 390);
    m_channelLabel =
        makeLabel(this, QStringLiteral("Label2(1)"),
                  QStringLiteral("کانال تلگرام: \u200E@kelvanesoft"), 360, 2130, 3840, 390);
    for (QLabel *label : {m_siteLabel, m_channelLabel}) {
        setLayoutFont(label, QStringLiteral("B Nazanin"), 11, true);
        makeRightToLeft(label);
    }

    m_addressLabel = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Address File :"),
                               360, 2550, 1500, 300);
    m_address = makeTextBox(this, QStringLiteral("Text"), 1900, 2550, 6140, 300);
    m_address->setText(UpdateSource::setupUrl());
    for (QWidget *english :
         {static_cast<QWidget *>(m_addressLabel), static_cast<QWidget *>(m_address)})
        english->setLayoutDirection(Qt::LeftToRight);

    m_downloader = new FileDownloader(this);
    m_downloader->setObjectName(QStringLiteral("FileDownloader"));
    // The timer copies the bar's value into the percent label once a second rather than on every
    // progress signal, so the digits can trail the bar by up to a second.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("Timer1"));
    m_refreshTimer->setInterval(1000);

    connect(m_updateButton, &QPushButton::clicked, this, &Progress::updateClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &Progress::exitClicked);
    connect(m_downloader, &FileDownloader::DownloadProgress, this, &Progress::downloadProgress);
    connect(m_downloader, &FileDownloader::DownloadErrors, this, &Progress::downloadErrors);
    connect(m_downloader, &FileDownloader::DowloadComplete, this, &Progress::downloadComplete);
    connect(m_refreshTimer, &QTimer::timeout, this,
            [this] { m_percentLabel->setText(QString::number(m_progressBar->value())); });

    // Load: place, the address hidden.
    moveWindowTwips(this, 2475, 1620);
    // Hidden, the address box still supplies the URL that updateClicked downloads.
    m_addressLabel->hide();
    m_address->hide();
    m_refreshTimer->start();
}

Progress::~Progress() = default;

QString Progress::GetFileName(const QString &strURL) {
    // Anything shorter than two characters cannot hold a scheme, let alone a name.
    if (strURL.size() < 2)
        return QString();
    const bool secure = strURL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!secure && !strURL.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QString();
    // Only the scheme and nothing after it: there is no name to take.
    if (strURL.size() == (secure ? 8 : 7))
        return QString();
    // The last character is never taken for the separator: a folder address ends in "/".
    const qsizetype slash = strURL.lastIndexOf(QLatin1Char('/'), strURL.size() - 2);
    const QString part = strURL.mid(slash + 1);
    // The name needs at least two characters and a dot that is not its last one, so "setup." is
    // refused while "a.b" passes.
    if (part.size() < 2 || part.lastIndexOf(QLatin1Char('.'), part.size() - 2) < 0)
        return QString();
    // Only a plain name may come of it: never one that leads out of the folder or that the
    // file system would read otherwise.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : part) {
        // Characters below 0x20 and the listed separators and reserved characters each make the
        // whole name unusable.
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return QString();
    }
    // A name made only of dots, such as "..", gets past the dot test above and is refused here.
    if (part.count(QLatin1Char('.')) == part.size())
        return QString();
    return part;
}

void Progress::updateClicked() {
    // Any caption other than the idle one means a download is running, so this click cancels it
    // and resets the bar and caption.
    if (m_updateButton->text() != idleCaption()) {
        m_downloader->Cancel();
        m_progressBar->setValue(0);
        m_updateButton->setText(idleCaption());
        return;
    }
    // A package's folder is the package manager's, and a folder this user cannot write would
    // only fail at the end of the download: say where the new release comes from instead.
    const Status updatable = UpdateSource::inPlaceUpdate(m_folder);
    // When the folder cannot be updated in place, the user gets the explanation and nothing is
    // downloaded.
    if (!updatable) {
        DialogService::Message elsewhere;
        elsewhere.text = updatable.error();
        elsewhere.icon = DialogService::Icon::Information;
        elsewhere.rightToLeft = true;
        DialogService::current().message(this, elsewhere);
        return;
    }
    const QString url = m_address->text();
    const QString name = GetFileName(url);
    if (name.isEmpty()) {
        showFailure(QStringLiteral("از نشاني دانلود نام فايلي به دست نمي آيد و دانلود انجام نشد:\n"
                                   "\u200E%1\u200E")
                        .arg(url));
        return;
    }
    // The caption changes before DownloadFile, so a click on this button during the download takes
    // the cancel branch above.
    m_updateButton->setText(cancelCaption());
    m_progressBar->setValue(0);
    // m_destination is kept for downloadComplete, which makes this file executable and starts it.
    m_destination = QDir(m_folder).filePath(name);
    m_downloader->DownloadFile(url, m_destination);
    // An exit asked for while DownloadFile ran is carried out here, after DownloadFile has
    // returned.
    if (m_exitRequested)
        end();
}

void Progress::exitClicked() {
    // The window hides at once, so the user sees it go while the cancel winds down.
    if (m_downloader->isDownloading()) {
        // The transfer winds down first, so that its part-written file is gone when we end.
        m_exitRequested = true;
        hide();
        m_downloader->Cancel();
        return;
    }
    end();
}

// The percent arrives as text; text that is not a number converts to 0.
void Progress::downloadProgress(const QString &intPercent) {
    m_progressBar->setValue(intPercent.toInt());
}

void Progress::downloadErrors(const QString &strError) {
    DialogService::Message error;
    error.title = QStringLiteral("Error");
    error.text = strError;
    error.icon = DialogService::Icon::Critical;
    DialogService::current().message(this, error);
    m_updateButton->setText(idleCaption());
    m_progressBar->setValue(0);
    // After the error box the state is reset and the transfer cancelled, so the next click starts
    // a fresh download.
    m_downloader->Cancel();
}

void Progress::downloadComplete() {
    DialogService::Message success;
    success.title = QStringLiteral("Success");
    success.text = QStringLiteral("دانلود فايل با موفقيت به پايان رسيد ");
    success.icon = DialogService::Icon::Information;
    success.rightToLeft = true;
    DialogService::current().message(this, success);
    m_updateButton->setText(idleCaption());
    m_progressBar->setValue(0);

    // One Status carries both steps: the program is started only if marking it executable worked,
    // and either failure's text goes into the box. The window then stays open for another try or
    // an exit.
    Status started = markExecutable(m_destination);
    if (started)
        started = ProgramStarter::start(m_destination, ProgramStarter::WindowState::Minimised);
    if (!started) {
        showFailure(QStringLiteral("برنامه نصب اجرا نشد:\n\u200E%1\u200E\n%2")
                        .arg(QDir::toNativeSeparators(m_destination), started.error()));
        return;
    }
    end();
}

void Progress::showFailure(const QString &text) {
    DialogService::Message failure;
    failure.title = QStringLiteral("خطا");
    failure.text = text;
    failure.icon = DialogService::Icon::Critical;
    failure.rightToLeft = true;
    DialogService::current().message(this, failure);
}

// end can be reached from exitClicked, updateClicked and downloadComplete; the flag makes ended
// fire only once.
void Progress::end() {
    if (m_ended)
        return;
    m_ended = true;
    m_refreshTimer->stop();
    hide();
    emit ended();
}

void Progress::closeEvent(QCloseEvent *event) {
    // Before end, the close box is ignored and routed through exitClicked, so a running download
    // is cancelled first; after end the window closes normally.
    if (!m_ended) {
        event->ignore();
        exitClicked();
        return;
    }
    QWidget::closeEvent(event);
}

void Progress::paintEvent(QPaintEvent *) {
    // The background picture: a soft lavender wash under the product name.
    QPainter painter(this);
    // The gradient runs from top to bottom over the window's current height, so it stretches with
    // the window.
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, QColor(0xe9, 0xe1, 0xf5));
    wash.setColorAt(0.45, QColor(0xfb, 0xf9, 0xfe));
    wash.setColorAt(1, QColor(0xf1, 0xec, 0xf8));
    painter.fillRect(rect(), wash);
}

} // namespace kelvane
