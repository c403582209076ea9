/*
 * Downloads one URL into a file while keeping the application responsive. DownloadFile guards
 * against re-entry and calls fetch. fetch sends the request, checks the status and length, then
 * streams chunks into a QSaveFile that is committed only when the body is complete. Progress,
 * errors and completion go out as signals. Cancel and raiseError both set m_cancel, which fetch
 * checks after each wait and each chunk. So a cancel or an error raised by an event handled during
 * turnEventLoop stops the run.
 */
#include "update/filedownloader.h"

#include "platform/filesystem.h"
#include "platform/programstarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>

namespace kelvane {

namespace {
// received / expected * 100 to the nearest whole number, a half going to the even neighbour.
qint64 percentOf(qint64 received, qint64 expected) {
    // `expected` must be above zero, and fetch calls this only then. With 1 of 8 bytes, 100/8 is
    // 12 rest 4, an exact half; 12 is even, so it stays. With 3 of 8, 37 rest 4 rounds up to 38.
    const qint64 scaled = received * 100;
    qint64 whole = scaled / expected;
    const qint64 rest = scaled % expected;
    if (2 * rest > expected || (2 * rest == expected && whole % 2 != 0))
        ++whole;
    return whole;
}

// Whether the volume the destination will be on has room for the file. A volume that cannot be
// asked counts as roomy: the writes themselves then tell.
bool volumeHasRoom(const QString &destination, qint64 bytes) {
    QString existing = QFileInfo(destination).absolutePath();
    // Climbs to the nearest existing ancestor, since the folder may not exist yet; at the root the
    // path stops changing and the loop ends.
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    const QStorageInfo volume(existing);
    if (!volume.isValid() || !volume.isReady() || volume.bytesAvailable() < 0)
        return true;
    return volume.bytesAvailable() >= bytes;
}
} // namespace

FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {}

void FileDownloader::Cancel() {
    m_cancel = true;
    m_transfer.cancel();
}

void FileDownloader::raiseError(const QString &error) {
    emit DownloadErrors(error);
    // Setting the flag after emitting makes fetch stop at its next check.
    m_cancel = true;
}

void FileDownloader::raiseWriteError(int code, const QString &description) {
    raiseError(
        QStringLiteral("Cannot write file to disk.\r\rError %1: %2").arg(code).arg(description));
}

void FileDownloader::turnEventLoop() {
    QCoreApplication::processEvents();
    m_lastTurn.start();
}

void FileDownloader::turnEventLoopSoon() {
    // A turn for every kilobyte would cost more than the transfer itself; one every few
    // milliseconds keeps buttons, timers and repainting just as prompt.
    if (!m_lastTurn.isValid() || m_lastTurn.elapsed() >= TurnIntervalMs)
        turnEventLoop();
}

bool FileDownloader::DownloadFile(const QString &strURL, const QString &strDestination,
                                  const QString &UserName, const QString &Password) {
    // A call made while a download runs returns false at once, without any signal.
    if (m_downloading)
        return false;
    m_downloading = true;
    m_cancel = false;
    bool replacing = false;
    const bool written = fetch(strURL, strDestination, UserName, Password, replacing);
    // Once the response was accepted (`replacing` set), a failed run removes any file already at
    // the destination.
    if (!written && replacing && QFileInfo(strDestination).isFile())
        QFile::remove(strDestination);
    m_transfer.cancel();
    m_downloading = false;
    if (written)
        emit DowloadComplete();
    return written;
}

bool FileDownloader::fetch(const QString &url, const QString &destination, const QString &userName,
                           const QString &password, bool &replacing) {
    emit DownloadEvents(QStringLiteral("Getting file information"));
    turnEventLoop();
    if (m_cancel)
        return false;

    const QUrl address(url);
    if (!address.isValid()) {
        raiseError(QStringLiteral("Error: \"%1\" is not a valid address occurred.").arg(url));
        return false;
    }
    m_transfer.setUrl(address);
    m_transfer.setUserName(userName);
    m_transfer.setPassword(password);
    // The Range header asks for the whole file from byte 0, so a 206 answer is accepted below as
    // well as 200.
    m_transfer.execute("Range: bytes=0-\r\n");
    while (m_transfer.stillExecuting()) {
        InternetTransfer::waitForActivity();
        if (m_cancel)
            return false;
    }
    switch (m_transfer.failure()) {
    case InternetTransfer::Failure::None:
        break;
    case InternetTransfer::Failure::Cancelled:
        return false;
    case InternetTransfer::Failure::Connect:
        raiseError(QStringLiteral("Cannot establish connection."));
        return false;
    case InternetTransfer::Failure::Transfer:
        raiseError(QStringLiteral("Error: %1 occurred.").arg(m_transfer.errorString()));
        return false;
    }

    const QString head = m_transfer.headerText();
    // In a status line such as "HTTP/1.1 404 Not Found", characters 9 to 11 hold the code.
    const QString status = head.mid(9, 3);
    if (status == QLatin1String("204")) {
        raiseError(QStringLiteral("Nothing to download!"));
        return false;
    }
    if (status == QLatin1String("401")) {
        raiseError(QStringLiteral("Authorization failed!"));
        return false;
    }
    if (status == QLatin1String("404")) {
        raiseError(QStringLiteral("The file, \"%1\" was not found!").arg(url));
        return false;
    }
    QString afterVersion = head.mid(9);
    afterVersion.remove(QLatin1Char('\r'));
    afterVersion.remove(QLatin1Char('\n'));
    if (head.size() > 9 && afterVersion.isEmpty()) { // a status line without a status
        raiseError(QStringLiteral("Cannot establish connection."));
        return false;
    }
    if (status != QLatin1String("200") && status != QLatin1String("206")) {
        const qsizetype cr = head.indexOf(QLatin1Char('\r'));
        // The first line is shown with its CR; a header with no CR shows "<nothing>".
        QString firstLine = cr < 0 ? QString() : head.left(cr + 1);
        if (firstLine.isEmpty())
            firstLine = QStringLiteral("<nothing>");
        raiseError(QStringLiteral("The server returned the following response:\r\r") + firstLine);
        return false;
    }

    // -1: chunked, or up to the end of the connection; read to its end.
    const qint64 expected = m_transfer.announcedLength();
    if (expected == 0) {
        raiseError(QStringLiteral("Nothing to download!"));
        return false;
    }
    replacing = true;
    // The free-space check is skipped when the length is unknown (-1).
    if (expected > 0 && !volumeHasRoom(destination, expected)) {
        raiseError(QStringLiteral("There is not enough free space on disk for this file."));
        return false;
    }
    turnEventLoop();
    if (m_cancel)
        return false;

    const QString folder = QFileInfo(destination).absolutePath();
    clearLastSystemError();
    // QDir::mkdir creates only the last folder of the path, not missing parents.
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder)) {
        const int code = lastSystemErrorCode();
        raiseWriteError(code, systemErrorText(code));
        return false;
    }
    // Written beside the destination and put in its place only when complete, so not even a
    // killed process leaves a part of the file under its name.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) {
        const int code = lastSystemErrorCode();
        // The system error code is preferred; when it is zero, the QSaveFile error value is used
        // as the number.
        raiseWriteError(code ? code : int(file.error()), file.errorString());
        return false;
    }
    qint64 received = 0;
    qint64 writtenBackUpTo = 0;
    QByteArray chunk;
    do {
        chunk = m_transfer.getChunk(ChunkBytes);
        clearLastSystemError();
        if (!chunk.isEmpty() && file.write(chunk) != chunk.size()) {
            const int code = lastSystemErrorCode();
            raiseWriteError(code ? code : int(file.error()), file.errorString());
            return false;
        }
        // Returning here drops the QSaveFile without committing it, so its temporary file is
        // discarded.
        if (m_cancel)
            return false;
        received += chunk.size();
        // The disk starts on the file as it arrives, so the sync at the end is short.
        if (received - writtenBackUpTo >= WriteBackBytes) {
            FileSystem::startWriteBack(file);
            writtenBackUpTo = received;
        }
        // Without a known length, the percentage stays 0 until the transfer reports the body
        // complete, then shows 100.
        const qint64 percent =
            expected > 0 ? percentOf(received, expected) : (m_transfer.bodyComplete() ? 100 : 0);
        emit DownloadProgress(QString::number(percent));
        turnEventLoopSoon();
    } while (chunk.size() >= 2);
    if (m_cancel)
        return false;

    // A short or unfinished body is reported as a reset connection and is never committed.
    if (!m_transfer.bodyComplete() || (expected > 0 && received != expected)) {
        raiseError(QStringLiteral("The connection with the server was reset."));
        return false;
    }
    clearLastSystemError();
    if (const Status committed = FileSystem::commitWholeFile(file); !committed) {
        const int code = lastSystemErrorCode();
        raiseWriteError(code ? code : int(file.error()), committed.error());
        return false;
    }
    return true;
}

} // namespace kelvane
