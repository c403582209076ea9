#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Faults of the drive under a folder, for tests of failed writes. Mounts are made in a mount
// namespace of the test process alone, so none outlives it: main() enters it with
// enterPrivateMounts() before any thread starts (Linux, as root). Without it a read-only folder
// falls back to the folder's permissions (which root ignores), and a small drive is not to be had.
bool enterPrivateMounts();

// Turns a folder into a small drive or a read-only one, and undoes it when it goes (before the
// temporary folder that holds it is removed).
class FolderGuard {
public:
    explicit FolderGuard(const QString &folder) : m_folder(folder) {}
    ~FolderGuard();
    FolderGuard(const FolderGuard &) = delete;
    FolderGuard &operator=(const FolderGuard &) = delete;

    // An empty drive of the given size ("64k") mounted on the folder.
    bool mountSmallDrive(const QByteArray &size);
    // The folder as it is, but read-only for everyone, root included.
    bool makeReadOnly();
    // Writable again (after makeReadOnly).
    void liftReadOnly();
    // Takes every byte left on the folder's drive with a file of its own; freeSpace() gives it
    // back.
    bool fillUp();
    void freeSpace();

private:
    QString fillerPath() const;

    QString m_folder;
    int m_mounts = 0;
    bool m_readOnlyMount = false;
    std::optional<QFileDevice::Permissions> m_permissions;
};
