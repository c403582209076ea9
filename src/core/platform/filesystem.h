#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace kelvane {

// File steps that Qt does not offer portably: data forced to the disk, a rename that replaces
// its target in one step, and a second name for a file.
namespace FileSystem {

// Writes Qt's buffer and forces the file's data to the disk.
Status syncFile(QFileDevice &file);
// Puts the new file of a QSaveFile in its place once the whole of it is on the disk: Qt's
// buffer written and the file synced, both checked, then the rename. QSaveFile::commit() alone
// (Qt 6.4) does not check the last write of its buffer: on a full drive it would put a file cut
// short, even an empty one, in the place of the old and report success. On failure the old file
// stays and nothing new is left.
Status commitWholeFile(QSaveFile &file);
// Asks the system to start writing what has been written so far to the disk, without waiting
// for it, so a later sync of a large file has little left to do (a no-op where the system has
// no such step). Qt's buffer is written first.
void startWriteBack(QFileDevice &file);
// Makes new names and renames in the folder durable (a no-op where the system has no such
// step).
Status syncFolder(const QString &folder);
// Puts `source` in the place of `target` in one step: `target` is either the old file or the
// new one, never missing or half written. Both must be on the same drive.
Status replaceFile(const QString &source, const QString &target);
// Replaces the file whole with the bytes: they are written beside it, forced to the disk and
// renamed into its place, so the file is either the old one or the new one, never half written.
Status writeWholeFile(const QString &path, const QByteArray &bytes);
// A second name for an existing file (a hard link); fails where the drive has no such thing.
Status linkFile(const QString &existing, const QString &newName);

} // namespace FileSystem
} // namespace kelvane
