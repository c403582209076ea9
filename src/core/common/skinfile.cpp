/*
 * Maps a program folder to its skin list and skin sheets, reads the current skin's name from the
 * list's first line, writes it back as one line, and loads a named sheet from the program folder
 * or else the shared skin folder.
 */
#include "common/skinfile.h"

#include "platform/filesystem.h"

#include <QFile>
#include <QStringList>

namespace kelvane {

QString SkinFile::listPath(const QString &programFolder) {
    return programFolder + QStringLiteral("/skin/skin.txt");
}

QString SkinFile::skinPath(const QString &programFolder, const QString &name) {
    return programFolder + QStringLiteral("/skin/") + name + QStringLiteral(".skn");
}

std::optional<QString> SkinFile::readCurrentName(const QString &programFolder) {
    QFile file(listPath(programFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line is read, with a cap on its length, so a missing line break still yields
    // a name.
    QString line = QString::fromUtf8(file.readLine(4096));
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    line = line.mid(start);
    // Example: "  blue,red\r\n" loses its two leading spaces, then stops at the comma, giving
    // "blue"; an empty file gives an empty name, not nullopt.
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != QLatin1Char(',') &&
           line.at(end) != QLatin1Char('\r') && line.at(end) != QLatin1Char('\n'))
        ++end;
    return line.left(end);
}

Status SkinFile::writeCurrentName(const QString &programFolder, const QString &name) {
    return FileSystem::writeWholeFile(listPath(programFolder), name.toUtf8() + "\r\n");
}

std::optional<QString> SkinFile::readSheet(const QString &programFolder, const QString &name,
                                           const QString &sharedSkinFolder) {
    // A name that climbs out of the skin folder is no skin of ours.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    QStringList candidates{skinPath(programFolder, name)};
    if (!sharedSkinFolder.isEmpty())
        candidates << sharedSkinFolder + QLatin1Char('/') + name + QStringLiteral(".skn");
    // The program folder's copy comes first; the first file that opens is returned, and an empty
    // sheet still counts as found.
    for (const QString &path : candidates) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return std::nullopt;
}

} // namespace kelvane
