/*
 * Runs a writer into a QSaveFile and commits the file only when the writer neither failed nor
 * stopped. Either of those cancels the write; a stop is reported as success with *cancelled set.
 */
#include "report/wholefile.h"

#include "platform/filesystem.h"

#include <QSaveFile>

namespace kelvane::report {

Status writeWholeFile(const QString &path,
                      const std::function<Status(QIODevice *device, bool *stopped)> &write,
                      bool *cancelled) {
    if (cancelled)
        *cancelled = false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    bool stopped = false;
    if (const Status written = write(&file, &stopped); !written) {
        file.cancelWriting();
        return written;
    }
    if (stopped) {
        file.cancelWriting();
        if (cancelled)
            *cancelled = true;
        return Status::success();
    }
    return FileSystem::commitWholeFile(file);
}

} // namespace kelvane::report
