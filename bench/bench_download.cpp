// The updater's download of a 200 MB setup program over loopback, beside curl fetching the same
// file from the same server in the same run, and the process's peak memory while ours runs.
#include "benchsupport.h"
#include "httptestserver.h"

#include "update/filedownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using namespace kelvane;

namespace {

// The server generates this many bytes, and each output file must reach exactly this size for the
// run to count as complete. The throughput line divides it by the median time: 209715200 bytes in
// 2,000,000 µs gives 100 MB/s.
constexpr qint64 FileBytes = 200LL * 1024 * 1024;
constexpr int Runs = 5;

// The peak resident size since the last reset, in MB (Linux; -1 elsewhere).
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    HttpTestServer server;
    HttpTestServer::Reply setup = HttpTestServer::reply("HTTP/1.1 200 OK");
    setup.generatedLength = FileBytes;
    server.setReply("/Soft/Kelvane/setup-Kelvane.run", setup);
    const QString url = server.url(QStringLiteral("/Soft/Kelvane/setup-Kelvane.run"));
    const QString oursFile = folder + QStringLiteral("/bench-download-ours.run");
    const QString curlFile = folder + QStringLiteral("/bench-download-curl.run");

    std::printf("\nDownload of a %lld MB file over loopback into %s (median of %d)\n",
                FileBytes / (1024 * 1024), qPrintable(folder), Runs);
    std::printf("%-44s %12s %12s %8s\n", "operation", "Kelvane", "curl", "ratio");

    FileDownloader downloader;
    bool allComplete = true;
    double peak = 0;
    const double ours = medianMicros(
        Runs,
        [&] {
            resetPeak();
            // DownloadFile is called before the && test, so every run still downloads after an
            // earlier failure, while any single failure leaves allComplete false.
            allComplete = downloader.DownloadFile(url, oursFile) && allComplete;
            // Each run resets the mark before it starts, so the largest value over all runs is
            // kept.
            peak = qMax(peak, peakMegabytes());
        },
        [&] { QFile::remove(oursFile); });
    const double baseline = medianMicros(
        Runs,
        [&] {
            QProcess::execute(curl, {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
        },
        [&] { QFile::remove(curlFile); });
    // Each side's last run leaves its file in place, because the cleanup only deletes before a
    // run, so the sizes checked here are from those last runs.
    const bool sameSize =
        QFileInfo(oursFile).size() == FileBytes && QFileInfo(curlFile).size() == FileBytes;
    reportRow(QStringLiteral("download 200 MB (DownloadFile vs curl)"), ours, baseline);
    std::printf("%-44s %10.1f MB (limit 60 MB)\n", "peak resident memory during ours", peak);
    std::printf("%-44s %.0f MB/s\n", "our throughput", FileBytes / ours * 1e6 / (1024 * 1024));
    QFile::remove(oursFile);
    QFile::remove(curlFile);
    // The table is printed before this check, so the numbers are shown even when a download fell
    // short.
    if (!allComplete || !sameSize) {
        std::fprintf(stderr, "a download did not complete\n");
        return 1;
    }
    return 0;
}
