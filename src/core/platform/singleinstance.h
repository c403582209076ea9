#pragma once

#include <QString>

namespace kelvane {

// One running copy per program folder. The lock is held by the operating system on an open
// lock file (flock on POSIX, LockFileEx on Windows) and released by it when the process ends in
// any way, so a crash, a kill or a power cut at any moment never blocks a later start. The
// file's content is informative only (the holder's process id): an empty or unreadable file
// locks nothing. A copy that ends normally removes the file.
class SingleInstance {
public:
    explicit SingleInstance(const QString &programFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False only when another running copy holds the lock. A lock file that cannot be opened at
    // all proves nothing about another copy, so the start goes on.
    bool acquire();
    bool isHeld() const { return m_held; }
    QString lockPath() const;

private:
    void release();

    QString m_path;
    bool m_held = false;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_descriptor = -1;
#endif
};

} // namespace kelvane
