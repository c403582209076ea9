#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace kelvane::report {

// A word-processing document in Office Open XML (.docx): A4 portrait, right-to-left justified
// paragraphs, each holding text or one inline picture as wide as the page's text.
class DocxDocument {
public:
    static constexpr int PageWidth = 11906; // twips
    static constexpr int PageHeight = 16838;
    static constexpr int Margin = 1440;
    static constexpr int TextWidth = PageWidth - 2 * Margin;

    // Line ends in the text become line breaks inside the paragraph.
    void addParagraph(const QString &text = QString());
    void addPicture(const QImage &picture);

    // The zipped package.
    Status package(QByteArray *bytes) const;

private:
    struct Paragraph {
        QString text;
        int picture = -1; // index into m_pictures
    };
    QByteArray contentTypes() const;
    QByteArray documentPart() const;
    QByteArray documentRelationships() const;

    QVector<Paragraph> m_paragraphs;
    QVector<QImage> m_pictures;
};

// Writes the bytes to "<base><suffix>" in the folder, or when that file cannot be written or
// is held open by a word processor, to the first of "<base> (2)<suffix>", "<base> (3)<suffix>",
// … that can. *written names the file. Fails with the system's error text when none can be.
Status saveUnderFreeName(const QString &folder, const QString &base, const QString &suffix,
                         const QByteArray &bytes, QString *written);

} // namespace kelvane::report
