#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Saved documents read back as an outside reader reads them.
namespace documents {

// One part of a zip package (a .docx) as the unzip tool gives it; empty when it cannot.
QByteArray unzipped(const QString &package, const QString &part);
// The text of a .docx body as a word processor shows it: each paragraph on a line of its own,
// a line break inside a paragraph as "\n".
QString docxText(const QString &docx);
// The rows of a CSV file (RFC 4180: quoted fields, doubled quotes, CR LF line ends) after its
// UTF-8 byte-order mark, which must be there; empty when the file cannot be read.
QList<QStringList> csvRows(const QString &path);

} // namespace documents
