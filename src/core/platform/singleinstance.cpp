#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvane {

SingleInstance::SingleInstance(const QString &programFolder) {
    // The lock lives outside the program folder, which may be read-only.
    const QByteArray folder = QFileInfo(programFolder).absoluteFilePath().toUtf8();
    const QString id = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
    m_path = QDir::temp().filePath(QStringLiteral("kelvane-%1.lock").arg(id));
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::lockPath() const {
    return m_path;
}

#ifdef Q_OS_WIN

bool SingleInstance::acquire() {
    if (m_held)
        return true;
    HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t *>(m_path.utf16()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true; // no lock can be taken, and none can be proved held
    OVERLAPPED whole = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING;
    }
    m_handle = file;
    m_held = true;
    return true;
}

void SingleInstance::release() {
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle)); // closing the handle frees its lock
        m_handle = nullptr;
    }
    m_held = false;
}

#else

namespace {
// The lock is on the file the path names now: a copy that ended removed the file it held, and a
// lock on that removed file would keep nobody out.
bool stillNamed(int descriptor, const QByteArray &path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
} // namespace

bool SingleInstance::acquire() {
    if (m_held)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 10; ++attempt) {
        int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0) // another user's file, say: a lock needs only an open descriptor
            descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return true; // no lock can be taken, and none can be proved held
        int result;
        do {
            result = ::flock(descriptor, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const bool heldElsewhere = errno == EWOULDBLOCK;
            ::close(descriptor);
            return !heldElsewhere;
        }
        if (stillNamed(descriptor, path)) {
            m_descriptor = descriptor;
            break;
        }
        ::close(descriptor);
    }
    if (m_descriptor < 0)
        return true; // the file keeps changing under us; nothing proves another copy
    const int descriptor = m_descriptor;
    // For a person looking at the file, written once the lock is held; the lock never depends
    // on it.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(descriptor, 0) != 0 ||
        ::pwrite(descriptor, pid.constData(), size_t(pid.size()), 0) < 0) {
        // Informative only: the lock is held all the same.
    }
    m_held = true;
    return true;
}

void SingleInstance::release() {
    if (m_descriptor >= 0) {
        // Removed while still locked, so nobody can take a lock on the old file after us.
        if (m_held)
            ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_descriptor); // closing the descriptor frees its lock
        m_descriptor = -1;
    }
    m_held = false;
}

#endif

} // namespace kelvane
