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
// CSV text read back (RFC 4180): records of fields, each record ended by CR LF, quotes doubled
// inside quoted fields.
QList<QStringList> csvRecords(const QString &text);
// The records of a CSV file after its UTF-8 byte-order mark, which must be there; empty when the
// file cannot be read.
QList<QStringList> csvRows(const QString &path);
// A file's bytes; "<unreadable>" when it cannot be read, so that no file equals a missing one.
QByteArray fileBytes(const QString &path);

} // namespace documents
