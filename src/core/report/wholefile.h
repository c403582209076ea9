#pragma once

#include "common/status.h"

#include <QString>

#include <functional>

class QIODevice;

namespace kelvane::report {

// Writes a file that appears only when complete: the writer fills the device and may stop (sets
// *stopped); a failed or stopped run leaves any earlier file of that name as it was.
Status writeWholeFile(const QString &path,
                      const std::function<Status(QIODevice *device, bool *stopped)> &write,
                      bool *cancelled = nullptr);

} // namespace kelvane::report
