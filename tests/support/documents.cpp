#include "documents.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

namespace documents {

QByteArray unzipped(const QString &package, const QString &part) {
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, part});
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

QList<QStringList> csvRows(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        qWarning("%s has no byte-order mark", qPrintable(path));
        return {};
    }
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

} // namespace documents
