#pragma once

#include "update/internettransfer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace kelvane {

// Fetches one file over HTTP or HTTPS and writes it to disk, reporting through its events; the
// updater window places one on itself. The body is read in chunks of at most 1024 bytes and
// written as it arrives, with the event loop running between chunks (every few milliseconds), so
// memory does not grow with the file and a cancel from a button takes effect.
//
// A file lands at the destination only when it arrived in full and was written and closed;
// every other end leaves no file there, not even an older one of that name once the transfer
// got as far as the body.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr);

    // Runs the whole transfer, returning when it has ended: true when the complete file is at
    // strDestination (DowloadComplete has then been raised). A call while one runs is refused
    // with false at once.
    bool DownloadFile(const QString &strURL, const QString &strDestination,
                      const QString &UserName = QString(), const QString &Password = QString());
    // Stops the running transfer at its next step, without a message. Callable at any time,
    // also from a handler of these events.
    void Cancel();
    bool isDownloading() const { return m_downloading; }

    // The transfer control, for its time-outs and, in tests, the authorities it trusts.
    InternetTransfer &transfer() { return m_transfer; }

    static constexpr qint64 ChunkBytes = 1024;

signals:
    void DownloadErrors(const QString &strError);
    void DownloadEvents(const QString &strEvent);
    void DowloadComplete();
    void DownloadProgress(const QString &intPercent);

private:
    // The transfer up to a closed, complete file; replacing tells whether it got far enough
    // that an older file at the destination is to go when it fails.
    bool fetch(const QString &url, const QString &destination, const QString &userName,
               const QString &password, bool &replacing);
    void raiseError(const QString &error);
    void raiseWriteError(int code, const QString &description);
    void turnEventLoop();
    void turnEventLoopSoon();

    InternetTransfer m_transfer;
    bool m_cancel = false;
    bool m_downloading = false;
    QElapsedTimer m_lastTurn;
    static constexpr int TurnIntervalMs = 5;
    static constexpr qint64 WriteBackBytes = 8 * 1024 * 1024;
};

} // namespace kelvane
