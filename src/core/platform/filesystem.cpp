/*
 * Wraps the system steps behind durable file writes: Qt's buffer flushed and the data forced to
 * the disk, a folder synced so renames in it survive, a file replaced by rename, and hard links
 * added. writeWholeFile chains these steps in the order they need. It writes into a QSaveFile,
 * then calls commitWholeFile (sync, then rename into place), then syncFolder on the target's
 * folder. Failures come back as a Status carrying the system's or Qt's error text.
 */
#include "platform/filesystem.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvane::FileSystem {

namespace {
std::filesystem::path nativePath(const QString &path) {
    // Made absolute first, so a relative path is taken against the current folder, then passed to
    // std::filesystem as UTF-16 text.
    return std::filesystem::path(QFileInfo(path).absoluteFilePath().toStdU16String());
}

Status systemFailure(const std::error_code &error) {
    return Status::failure(QString::fromLocal8Bit(error.message()));
}
} // namespace

// The flush must come first: data still in Qt's buffer isn't in the system's file yet, and a sync
// would miss it. A device with no system handle (below zero) fails rather than report a sync that
// never happened.
Status syncFile(QFileDevice &file) {
    if (!file.flush())
        return Status::failure(file.errorString());
    const int handle = file.handle();
    if (handle < 0)
        return Status::failure(file.errorString());
#ifdef Q_OS_WIN
    if (_commit(handle) != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
#else
    if (::fsync(handle) != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return Status::success();
}

Status commitWholeFile(QSaveFile &file) {
    // A failed sync cancels the save, so commit() never renames a file that may be incomplete and
    // the old file stays.
    if (const Status synced = syncFile(file); !synced) {
        file.cancelWriting();
        return synced;
    }
    if (!file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

void startWriteBack(QFileDevice &file) {
    // Offsets 0 and 0 ask Linux to start writing the whole file, from its start to its end; the
    // call's result is ignored because the later sync reports any failure.
    if (!file.flush())
        return; // the failure shows again, and is reported, at the sync
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

Status syncFolder(const QString &folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
    const bool synced = ::fsync(handle) == 0;
    // errno is read before close(), since close may change it.
    const int error = errno;
    ::close(handle);
    // Some file systems cannot sync a folder at all; that is no failure of the file.
    if (!synced && error != EINVAL && error != EROFS)
        return Status::failure(QString::fromLocal8Bit(std::strerror(error)));
#endif
    return Status::success();
}

Status replaceFile(const QString &source, const QString &target) {
    std::error_code error;
    // std::filesystem::rename replaces an existing target. The folder is synced afterwards so the
    // new name survives a power cut.
    std::filesystem::rename(nativePath(source), nativePath(target), error);
    if (error)
        return systemFailure(error);
    return syncFolder(QFileInfo(target).absolutePath());
}

Status writeWholeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    // A short write cancels the QSaveFile, which drops its temporary file and leaves the old file
    // as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return Status::failure(error);
    }
    if (const Status committed = commitWholeFile(file); !committed)
        return committed;
    return syncFolder(QFileInfo(path).absolutePath());
}

Status linkFile(const QString &existing, const QString &newName) {
    std::error_code error;
    // No folder sync follows here, unlike in replaceFile.
    std::filesystem::create_hard_link(nativePath(existing), nativePath(newName), error);
    if (error)
        return systemFailure(error);
    return Status::success();
}

} // namespace kelvane::FileSystem
