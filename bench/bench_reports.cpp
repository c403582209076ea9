// The score list of 10,000 and of 100,000 test-takers written as PDF, each in a process of its
// own so that its peak memory is its own, and the preview's first page of the 10,000 list;
// beside plain SQLite reading the same rows. Targets: 3 s and 30 s, under 200 MB, 1 s.
//
//   bench_reports            generated folders under /tmp (kept between runs)
//   bench_reports --child N FOLDER [--preview]   one measurement (used by the first form)
#include "benchsupport.h"

#include "data/schema.h"
#include "platform/programfolder.h"
#include "report/layouts.h"
#include "report/pageview.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace kelvane;

namespace {

// A child's PDF run must stay under this many MB at peak, as well as under its time target, to
// exit with 0.
constexpr qint64 TargetMegabytes = 200;

// Peak resident memory of this process so far, in megabytes (Linux; 0 elsewhere).
qint64 peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return 0;
}

// A folder of `count` test-takers, each with eight scores, made once under /tmp.
QString scoredFolder(int count) {
    const QString folder =
        QDir::temp().filePath(QStringLiteral("kelvane-bench-reports-%1").arg(count));
    // The folder is reused as soon as its main database exists, so the generation and the score
    // update below happen only on the first run for each count.
    if (QFileInfo::exists(folder + QStringLiteral("/DBKelvane.mdb")))
        return folder;
    std::printf("generating %d scored test-takers in %s …\n", count, qPrintable(folder));
    if (!generateProgramFolder(folder, count))
        return QString();
    RawDb raw(folder + QStringLiteral("/DBKelvane.mdb"));
    QStringList assignments;
    for (const QString &field : schema::scoreFields())
        assignments << schema::quoted(field) +
                           QStringLiteral(" = CAST(10 + abs(random() % 41) AS TEXT)");
    // One UPDATE gives every score field of every row a whole number from 10 to 50, stored as
    // text. abs(random() % 41) lies in 0..40, and 10 is added to it.
    raw.exec("UPDATE IDE SET " + assignments.join(QStringLiteral(", ")).toUtf8());
    return folder;
}

report::ClinicParticulars clinic() {
    report::ClinicParticulars particulars;
    particulars.name = QStringLiteral("مرکز مشاوره و خدمات روانشناسي آرامش انديشه");
    particulars.address = QStringLiteral("تهران، خيابان وليعصر، بالاتر از ميدان ونک، پلاک 12");
    particulars.contactLines =
        QStringLiteral("تلفن: 02188888888\r\nهمراه: 09120000000\r\ninfo@example.com\r\n");
    // The logo is a filled 300 by 270 image, and printLogo is set, so drawing it is part of the
    // measured work.
    QImage logo(300, 270, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 128));
    particulars.logo = logo;
    particulars.printLogo = true;
    return particulars;
}

// The same rows read with plain SQLite, every value of every row: what any list must pay.
double baselineMicros(const QString &folder) {
    QStringList columns;
    // The first of the list's fields is left out; the rest are selected, and the rows come in
    // schema::OrderKey order.
    for (const QString &field : report::scoreListFields().mid(1))
        columns << schema::quoted(field);
    const QByteArray sql = "SELECT " + columns.join(QStringLiteral(", ")).toUtf8() +
                           " FROM IDE ORDER BY " + schema::quoted(schema::OrderKey).toUtf8();
    RawDb raw(folder + QStringLiteral("/DBKelvane.mdb"));
    // exec steps through every row and reads every column as text while keeping none, so the
    // baseline pays for reading all the values; the median of three runs is taken.
    return medianMicros(3, [&] { raw.exec(sql); });
}

int child(int count, const QString &folder, bool preview) {
    // Set before the report opens its table, for any code that looks up files through
    // ProgramFolder.
    ProgramFolder::setPath(folder);
    const QString mainFile = folder + QStringLiteral("/DBKelvane.mdb");
    QElapsedTimer timer;
    if (preview) {
        timer.start();
        auto *window = ReportPreview::open(std::make_unique<report::Report>(report::scoreListReport(
            clinic(), report::TableSource::open(mainFile, QStringLiteral("IDE")))));
        // grab() renders the window right away, so the timing includes building the preview and
        // painting its first page.
        const QPixmap shown = window->grab(); // the window with its first page painted
        const double micros = timer.nsecsElapsed() / 1000.0;
        std::printf("%-44s %8.0f ms   (%d pages, window %dx%d)\n",
                    qPrintable(QStringLiteral("preview, first page of %1 rows").arg(count)),
                    micros / 1000, window->pageCount(), shown.width(), shown.height());
        delete window;
        // Exit code 3 marks a measurement over its target, here one second; the parent counts any
        // nonzero code as a failure.
        return micros < 1e6 ? 0 : 3;
    }

    QTemporaryDir output;
    const QString pdf = output.filePath(QStringLiteral("list.pdf"));
    report::Report list = report::scoreListReport(
        clinic(), report::TableSource::open(mainFile, QStringLiteral("IDE")));
    int pages = 0;
    timer.start();
    const Status written =
        report::writePdf(list.layout(), list.source(), pdf, list.title(), [&](int done, int) {
            pages = done;
            return true;
        });
    const double micros = timer.nsecsElapsed() / 1000.0;
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }
    // Read in the child right after writing and before the baseline runs, so the peak belongs to
    // this measurement alone.
    const qint64 peak = peakMegabytes();
    const double baseline = baselineMicros(folder);
    std::printf("%-44s %8.2f s %9.0f ms %7.0fx   %d pages, %.1f MB, peak memory %lld MB\n",
                qPrintable(QStringLiteral("score list of %1 rows to PDF").arg(count)), micros / 1e6,
                baseline / 1000, micros / baseline, pages, QFileInfo(pdf).size() / 1048576.0, peak);
    std::fflush(stdout);
    // The 10,000 list must finish in under 3 s and a larger one in under 30 s. For example,
    // 100,000 rows in 25 s with a 150 MB peak pass.
    const double target = count <= 10000 ? 3e6 : 30e6;
    return micros < target && peak < TargetMegabytes ? 0 : 3;
}

} // namespace

int main(int argc, char **argv) {
    // This must be set before QApplication is built, so the offscreen platform is used unless the
    // caller chose another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // A child is recognised by --child as the first argument, followed by a count and a folder;
    // --preview anywhere selects the preview measurement.
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("--child"))
        return child(arguments.at(2).toInt(), arguments.at(3),
                     arguments.contains(QStringLiteral("--preview")));

    std::printf(
        "\nReports: score lists to PDF and the preview's first page; baseline: plain SQLite "
        "reading the list's values\n%-44s %10s %12s %8s\n",
        "operation", "Kelvane", "baseline", "ratio");
    int failures = 0;
    // Three children run in order: the 10,000 and 100,000 lists to PDF, then the 10,000 preview.
    // Each is a separate process, so its VmHWM is its own.
    for (const auto &[count, preview] : {std::pair{10000, false}, {100000, false}, {10000, true}}) {
        const QString folder = scoredFolder(count);
        if (folder.isEmpty())
            return 1;
        // Flushed before the child starts, so this process's buffered lines appear ahead of the
        // child's forwarded output.
        std::fflush(stdout);
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList childArguments{QStringLiteral("--child"), QString::number(count), folder};
        if (preview)
            childArguments << QStringLiteral("--preview");
        run.start(QApplication::applicationFilePath(), childArguments);
        // -1 waits with no time limit. Any nonzero exit, whether 3 for over target or 1 for an
        // error, counts as one failure.
        run.waitForFinished(-1);
        if (run.exitCode() != 0) {
            ++failures;
            std::printf("    ^ over its target\n");
        }
    }
    return failures == 0 ? 0 : 3;
}
