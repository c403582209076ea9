/*
 * Writes a report source's rows as CSV text. `write` puts out a UTF-8 byte-order mark and the
 * caption line, then fetches the rows in chunks of ChunkRows and writes each one behind its
 * running number. `save` runs the same writer through writeWholeFile. Every value goes through
 * `field`, which puts an apostrophe before formula-like text and then quotes the value when
 * needed. A progress callback, called once per chunk, may stop the run; the run then still returns
 * success, with *cancelled set.
 */
#include "report/scorelistcsv.h"

#include "report/layouts.h"
#include "report/reportsource.h"
#include "report/wholefile.h"

#include <QIODevice>
#include <QRegularExpression>

namespace kelvane::report::scorelistcsv {

namespace {

constexpr int ChunkRows = 1000;

// True for text that starts with =, +, -, @, tab or CR, unless the whole value is a plain signed
// decimal: "-12.5" stays as it is, while "=SUM(A1)", "-" or "+98 21" get the apostrophe.
bool looksLikeFormula(const QString &value) {
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') &&
        first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return false;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?$"));
    return !number.match(value).hasMatch();
}

Status writeLine(QIODevice *device, const QStringList &values) {
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &value : values)
        fields << field(value);
    const QByteArray line = (fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    // A short write counts as a failure and returns the device's error text.
    if (device->write(line) != line.size())
        return Status::failure(device->errorString());
    return Status::success();
}

} // namespace

QString field(const QString &value) {
    // The apostrophe is added before the quoting test, so the quotes enclose it too: =a,b becomes
    // "'=a,b", and a"b becomes "a""b".
    QString text = looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

Status write(ReportSource &rows, QIODevice *device,
             const std::function<bool(qint64, qint64)> &progress, bool *cancelled) {
    if (cancelled)
        *cancelled = false;
    qint64 count = 0;
    if (const Status counted = rows.rowCount(&count); !counted)
        return counted;
    static const char bom[] = "\xEF\xBB\xBF";
    if (device->write(bom, 3) != 3)
        return Status::failure(device->errorString());
    if (const Status written = writeLine(device, scoreListCaptions()); !written)
        return written;

    // The first column is the line's number; the rest are the fields after it.
    const QStringList fields = scoreListFields().mid(1);
    QVector<QStringList> chunk;
    qint64 number = 0;
    // `number` is both the offset of the next chunk and the count of lines written so far, so the
    // first row gets number 1.
    while (number < count) {
        if (const Status read = rows.rows(number, ChunkRows, fields, &chunk); !read)
            return read;
        if (chunk.isEmpty())
            break; // rows deleted since they were counted
        for (const QStringList &row : std::as_const(chunk)) {
            ++number;
            if (const Status written =
                    writeLine(device, QStringList{QString::number(number)} + row);
                !written)
                return written;
        }
        // Progress is asked once per chunk, after that chunk's lines are written; a refusal stops
        // the run before the next chunk is read.
        if (progress && !progress(number, count)) {
            if (cancelled)
                *cancelled = true;
            return Status::success();
        }
    }
    return Status::success();
}

Status save(ReportSource &rows, const QString &path,
            const std::function<bool(qint64, qint64)> &progress, bool *cancelled) {
    return writeWholeFile(
        path,
        [&](QIODevice *device, bool *stopped) { return write(rows, device, progress, stopped); },
        cancelled);
}

} // namespace kelvane::report::scorelistcsv
