#pragma once

#include "common/status.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QTime;

namespace kelvane {

// A backup file is the database file's bytes, nothing more; the program proposes names ending
// in ".mdbB".
inline constexpr qint64 BackupBlockSize = 4048;

// Runs before each block with the bytes copied so far and the whole length. Returning false
// stops the copy; the target is then left as it was.
using CopyHook = std::function<bool(qint64 copied, qint64 total)>;

// The hook of a copy that keeps the windows alive: before a block it lets the event loop run
// once `intervalMs` have passed since the last pass (a pass costs as much as hundreds of
// blocks), then asks `onPass` with the progress whether to go on.
CopyHook eventLoopHook(std::function<bool(qint64 copied, qint64 total)> onPass,
                       int intervalMs = 20);

// Copies source over target in blocks of BackupBlockSize bytes through one buffer; no block is
// empty. The bytes go to a temporary file beside the target, are forced to the disk and take
// the target's name only when complete: a failed or stopped copy leaves the target as it was
// and no partial file. The failure text is Persian with the system's error text.
Status CopyFileBlocks(const QString &source, const QString &target,
                      const CopyHook &beforeBlock = {});

// "h.mm": the hour of the 24-hour clock without leading zero, the minutes with two digits.
QString BackupClockText(const QTime &time);
// "Gardner" "در تاريخ" date " ساعت)" clock ")" ".mdbB", nothing between them.
QString ProposedBackupName(const QString &jalaliDate, const QString &clock);

// Brings the database to rest before it is copied: a commit cut short by a crash is rolled
// back, and the empty journal beside the file is removed where the folder can be written. The
// program's connections must be closed.
Status SettleDatabase(const QString &database);

// Restore, first step: the chosen file must be a whole Kelvane main database. It is copied
// beside the database (RestoreStagingPath), forced to the disk and examined there (our
// application id, the tables IDE, Answer and QUS, SQLite's integrity check). The database is
// not touched; a refused or failed file leaves nothing behind.
Status StageRestore(const QString &backup, const QString &database,
                    const CopyHook &beforeBlock = {});
// Restore, second step: the staged copy takes the database's place in one rename. The file it
// replaces is kept once beside it (RestoreSafetyPath, an older one is replaced), and no journal
// of the old file stays where SQLite would play it into the restored one.
Status ReplaceWithStaged(const QString &database);
// Both steps.
Status RestoreDatabase(const QString &backup, const QString &database,
                       const CopyHook &beforeBlock = {});

QString RestoreStagingPath(const QString &database);
QString RestoreSafetyPath(const QString &database);

} // namespace kelvane
