/*
 * Runs poppler's command-line tools as child processes and turns their standard output into
 * strings or counts. run is the single path to the tools: failing to start, passing the time
 * limit, a crash or a non-zero exit logs a warning and yields an empty string. So text() then
 * returns "", and the counts return 0.
 */
#include "pdftools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace pdftools {

namespace {
QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished takes milliseconds, so the tool gets one minute.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed (scripts/setup.sh installs poppler-utils): %s", qPrintable(program),
                 process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QString normalised(const QString &text) {
    QString result = text.normalized(QString::NormalizationForm_KC);
    // Format characters (category Cf), such as directional marks, are removed after NFKC.
    result.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return result;
}

QString collapsed(const QString &text) {
    return text.simplified();
}

QString text(const QString &pdf, int first, int last) {
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // A bound of 0 or less is left off, so text(pdf, 2) reads from page 2 to the end.
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    // "-" sends the text to standard output, where run collects it.
    arguments << pdf << QStringLiteral("-");
    return normalised(run(QStringLiteral("pdftotext"), arguments));
}

int pageCount(const QString &pdf) {
    // Static, so it is compiled once; the multiline option lets ^ match the Pages line anywhere in
    // the output.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int imageCount(const QString &pdf) {
    const QStringList lines =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    int images = 0;
    for (const QString &line : lines) {
        // Two header lines, then one line per image; soft masks count with their image.
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // Header lines fail toInt and give 0. Only rows whose third column reads "image" count, so
        // "1 0 image …" counts while "1 1 smask …" does not.
        if (columns.size() > 2 && columns.at(0).toInt() > 0 &&
            columns.at(2) == QLatin1String("image"))
            ++images;
    }
    return images;
}

} // namespace pdftools
