/*
 * Reads back saved documents the way an outside reader does: a zip part through the unzip tool,
 * .docx text by walking the body XML, and CSV through a quoted-field parser. csvRows joins
 * fileBytes and csvRecords, and fileBytes returns a fixed marker for an unreadable file so that
 * such a file never equals real contents.
 */
#include "documents.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace documents {

QByteArray unzipped(const QString &package, const QString &part) {
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, part});
    // A tool that cannot start, runs past 30 seconds or exits nonzero gives an empty part, and
    // unzip's error text is logged.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("unzip failed (scripts/setup.sh installs it): %s",
                 process.readAllStandardError().constData());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QString docxText(const QString &docx) {
    QXmlStreamReader xml(unzipped(docx, QStringLiteral("word/document.xml")));
    QString text;
    // Elements match by local name alone. readElementText consumes a run's end tag, and each
    // paragraph end adds a newline, so paragraphs "a" and "b" read as "a\nb\n".
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement() && name == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isStartElement() && name == QLatin1String("br"))
            text += QLatin1Char('\n');
        else if (xml.isEndElement() && name == QLatin1String("p"))
            text += QLatin1Char('\n');
    }
    if (xml.hasError())
        qWarning("%s is no readable document: %s", qPrintable(docx), qPrintable(xml.errorString()));
    return text;
}

QList<QStringList> csvRecords(const QString &text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // For "x""y",z then CR LF: the first quote opens the field, the doubled quote adds one
            // quote and skips its twin, the next quote closes the field, and the record is [x"y,
            // z].
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return records;
}

QList<QStringList> csvRows(const QString &path) {
    const QByteArray bytes = fileBytes(path);
    // A missing file reads as "<unreadable>", which lacks the mark, so it takes this branch too.
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        qWarning("%s is unreadable or has no byte-order mark", qPrintable(path));
        return {};
    }
    return csvRecords(QString::fromUtf8(bytes.mid(3)));
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace documents
