#pragma once

#include "common/status.h"

#include <QString>

#include <functional>

class QIODevice;

namespace kelvane::report {

class ReportSource;

// A score list for spreadsheets and statistics programs: UTF-8 with a byte-order mark (so they
// read the Persian), the fourteen captions as the first line, then one line per row numbered
// from 1 as the printed list numbers it, CR LF line ends, fields quoted where needed (RFC 4180).
namespace scorelistcsv {

// One field as written: quoted when it holds a comma, a quote or a line end (quotes doubled).
// A text a spreadsheet would take for a formula gets a leading apostrophe; numbers stay as
// they are.
QString field(const QString &value);

// Streams the rows a chunk at a time. `progress` (rows written, row count) may stop the run by
// returning false: then *cancelled is set and nothing more is written.
Status write(ReportSource &rows, QIODevice *device,
             const std::function<bool(qint64, qint64)> &progress = {}, bool *cancelled = nullptr);
// The same into a file that appears only when complete.
Status save(ReportSource &rows, const QString &path,
            const std::function<bool(qint64, qint64)> &progress = {}, bool *cancelled = nullptr);

} // namespace scorelistcsv
} // namespace kelvane::report
