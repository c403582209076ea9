#pragma once

#include <QString>
#include <QStringList>

// Reads PDFs back with poppler's tools (poppler-utils), as an outside reader would.
namespace pdftools {

// The text of the pages (all, or first … last from 1), compatibility-normalised (NFKC, so
// Arabic presentation forms read as letters) and without bidi control marks. A failure to run
// the tool fails the calling test.
QString text(const QString &pdf, int first = 0, int last = 0);
// The page count pdfinfo reports (0 when it cannot read the file).
int pageCount(const QString &pdf);
// The number of images pdfimages lists on the pages.
int imageCount(const QString &pdf);
// A string as pdftotext gives it back after normalisation, for comparisons.
QString normalised(const QString &text);
// Whitespace of any kind collapsed to single blanks.
QString collapsed(const QString &text);

} // namespace pdftools
