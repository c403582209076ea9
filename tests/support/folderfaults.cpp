/*
 * Injects drive faults under a test folder. Once enterPrivateMounts has given the process its own
 * mount namespace, FolderGuard can stack a tmpfs or a read-only bind mount on the folder; without
 * that namespace, read-only falls back to permission bits. m_mounts counts the stacked mounts so
 * that the destructor can detach all of them, after it removes any filler file that fillUp wrote.
 */
#include "folderfaults.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {
bool g_privateMounts = false;
}

bool enterPrivateMounts() {
#ifdef Q_OS_LINUX
    // Marking / recursively private keeps the new mounts from spreading back into the parent
    // namespace.
    g_privateMounts = ::unshare(CLONE_NEWNS) == 0 &&
                      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#endif
    return g_privateMounts;
}

FolderGuard::~FolderGuard() {
    freeSpace();
#ifdef Q_OS_LINUX
    // Mounts are made only with private mounts, and that path of makeReadOnly leaves permissions
    // alone, so detaching the mounts undoes everything.
    if (m_mounts > 0) {
        while (m_mounts-- > 0)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        return;
    }
#endif
    liftReadOnly();
}

bool FolderGuard::mountSmallDrive(const QByteArray &size) {
#ifdef Q_OS_LINUX
    if (g_privateMounts && ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0,
                                   ("size=" + size).constData()) == 0) {
        ++m_mounts;
        return true;
    }
#else
    Q_UNUSED(size);
#endif
    return false;
}

bool FolderGuard::makeReadOnly() {
#ifdef Q_OS_LINUX
    if (g_privateMounts) {
        const QByteArray path = QFile::encodeName(m_folder);
        // The folder is bind-mounted on itself and that bind is remounted read-only. It is counted
        // before the remount, so the destructor still detaches it if the remount fails.
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        ++m_mounts;
        m_readOnlyMount = true;
        return ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }
    if (::geteuid() == 0)
        return false; // root writes whatever the permissions say
#endif
    m_permissions = QFile::permissions(m_folder);
    // Owner read and execute only; the old permissions are kept for liftReadOnly.
    return QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

void FolderGuard::liftReadOnly() {
#ifdef Q_OS_LINUX
    if (m_readOnlyMount) {
        m_readOnlyMount = false;
        // Detaches only the read-only bind on top; a small drive under it stays.
        if (::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH) == 0)
            --m_mounts;
    }
#endif
    if (m_permissions) {
        QFile::setPermissions(m_folder, *m_permissions);
        m_permissions.reset();
    }
}

QString FolderGuard::fillerPath() const {
    return m_folder + QStringLiteral("/.filler");
}

bool FolderGuard::fillUp() {
    QFile filler(fillerPath());
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // Large blocks first, then single bytes until not even one more fits.
    const QByteArray block(64 * 1024, 'f');
    // Unbuffered writes reach the drive at once, so the first short write shows that it is full.
    // The result is true even when nothing fit.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

void FolderGuard::freeSpace() {
    QFile::remove(fillerPath());
}
