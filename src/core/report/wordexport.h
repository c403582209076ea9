#pragma once

#include "common/status.h"
#include "report/docxwriter.h"

#include <QImage>
#include <QString>

namespace kelvane::report {

// The profile's export to a word processor: the captured sheet and the particulars text in a
// .docx, saved complete in the documents folder before anything opens it.
namespace wordexport {

// The picture box that holds the capture is 11745 by 8460 twips: the export takes what it
// shows, the capture's top left part of that size.
QImage pictureOf(const QImage &captured);

// A right-to-left justified paragraph, the picture, two new paragraphs and the text.
DocxDocument document(const QImage &picture, const QString &particulars);

// The intermediate picture in the program folder; a later export overwrites it.
QString pictureFile();

struct Result {
    QString documentPath;
    Status picture; // writing the intermediate picture; the export goes on without it
};

// Writes the picture file, then "Gardner.docx" (or the next free name) in the folder. Fails
// with the system's error text when no document could be written.
Status run(const QImage &captured, const QString &particulars, const QString &pictureFile,
           const QString &folder, Result *result);

} // namespace wordexport
} // namespace kelvane::report
