/*
 * Tests FileDownloader against a local HttpTestServer that serves canned replies per path. Each
 * test sets replies, calls DownloadFile, and then checks four things: the signals recorded by
 * Events, the bytes on disk against HttpTestServer::pattern, the files left in the temporary
 * folder, and the requests the server received. DownloadFile's result is checked right after the
 * call, so the call returns only once the download has finished, failed or been cancelled. init
 * and cleanup give every test function and every data row a fresh folder and server.
 */
#include "httptestserver.h"
#include "update/filedownloader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace kelvane;
using Reply = HttpTestServer::Reply;

// Registering Reply and its Framing as metatypes lets QTest::addColumn and QFETCH carry them
// through QVariant in the data-driven tests.
Q_DECLARE_METATYPE(HttpTestServer::Reply)
Q_DECLARE_METATYPE(HttpTestServer::Reply::Framing)

namespace {
// Everything a download raised, in order.
struct Events {
    // Each lambda captures this with no context object, so the recording lasts as long as the
    // downloader's connections; every test keeps the Events in the same scope as its downloader.
    explicit Events(FileDownloader &downloader) {
        QObject::connect(&downloader, &FileDownloader::DownloadErrors,
                         [this](const QString &text) { errors << text; });
        QObject::connect(&downloader, &FileDownloader::DownloadEvents,
                         [this](const QString &text) { statuses << text; });
        QObject::connect(&downloader, &FileDownloader::DownloadProgress,
                         [this](const QString &text) { progress << text; });
        // The signal name is used exactly as FileDownloader spells it; this one carries no text,
        // so only a count is kept.
        QObject::connect(&downloader, &FileDownloader::DowloadComplete, [this] { ++completes; });
    }
    // Error messages in emission order; most tests expect exactly one entry or none.
    QStringList errors;
    QStringList statuses;
    // Percent values as text, compared as a whole sequence including repeats.
    QStringList progress;
    // Number of completed downloads seen by this recorder, which may span several DownloadFile
    // calls on one downloader.
    int completes = 0;
};

// The server produces length bytes of body itself, which the tests compare against
// HttpTestServer::pattern(0, length); the status defaults to 200.
Reply generated(qint64 length, const QByteArray &status = "HTTP/1.1 200 OK") {
    Reply reply = HttpTestServer::reply(status);
    reply.generatedLength = length;
    return reply;
}

// A file that cannot be opened yields an empty array, so a missing file fails any comparison
// against a non-empty pattern.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside this void helper only returns from the helper, so a failed open is recorded but
// the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestFileDownloader : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<HttpTestServer> server;

    // Every test downloads to this one name inside the per-test temporary folder.
    QString destination() const { return folder->filePath(QStringLiteral("setup-Kelvane.run")); }

private Q_SLOTS:
    // Runs before each test function and each data row, so no row sees files or server replies
    // left by another.
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        server = std::make_unique<HttpTestServer>();
        QVERIFY(server->isListening());
    }
    // The server is destroyed before the folder it may have written into.
    void cleanup() {
        server.reset();
        folder.reset();
    }

    // Progress values for 3000 bytes arriving in 1024-byte steps: 1024/3000 is 34.1 % and shows as
    // 34, 2048/3000 is 68.3 % and shows as 68, then 100. For 2049 bytes, 1024/2049 is 49.98 % and
    // shows as 50. Without a known length, as in the chunked and close-framed rows, the values
    // stay at 0 until the end.
    void completeFile_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("progress");

        QTest::newRow("200, 3000 bytes")
            << generated(3000) << QStringList{"34", "68", "100", "100"};
        QTest::newRow("206, 3000 bytes") << generated(3000, "HTTP/1.1 206 Partial Content")
                                         << QStringList{"34", "68", "100", "100"};
        // 1024 of 8192 is 12.5 %: halves go to the even neighbour.
        QTest::newRow("halves to even")
            << generated(8192)
            << QStringList{"12", "25", "38", "50", "62", "75", "88", "100", "100"};
        // The one-byte chunk ends the reading; nothing is read after it.
        QTest::newRow("last chunk of one byte")
            << generated(2049) << QStringList{"50", "100", "100"};

        // 700-byte chunks for a 3000-byte body, with no Content-Length, so progress cannot be
        // computed.
        Reply chunked = generated(3000);
        chunked.framing = Reply::Framing::Chunked;
        chunked.blockBytes = 700;
        QTest::newRow("chunked") << chunked << QStringList{"0", "0", "100", "100"};
        Reply toClose = generated(3000);
        toClose.framing = Reply::Framing::Close;
        QTest::newRow("no length, ends with the connection")
            << toClose << QStringList{"0", "0", "100", "100"};
        // 100-byte blocks, 2 ms apart, still give the same progress values as one fast transfer.
        Reply slow = generated(3000);
        slow.blockBytes = 100;
        slow.blockDelayMs = 2;
        QTest::newRow("in small pieces") << slow << QStringList{"34", "68", "100", "100"};
    }
    // Both 200 and 206 replies must be accepted, and the folder must hold only the finished file,
    // with no hidden or partial files beside it.
    void completeFile() {
        QFETCH(Reply, reply);
        QFETCH(QStringList, progress);
        server->setReply("/Soft/Kelvane/setup-Kelvane.run", reply);

        FileDownloader downloader;
        Events events(downloader);
        const QString url = server->url(QStringLiteral("/Soft/Kelvane/setup-Kelvane.run"));
        QVERIFY(downloader.DownloadFile(url, destination()));

        QCOMPARE(events.errors, QStringList());
        QCOMPARE(events.statuses, QStringList{"Getting file information"});
        QCOMPARE(events.progress, progress);
        QCOMPARE(events.completes, 1);
        QCOMPARE(contents(destination()), HttpTestServer::pattern(0, reply.generatedLength));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"setup-Kelvane.run"});
        // value(0) gives an empty array when no request arrived, so the check fails with the
        // request printed rather than crashing.
        const QByteArray request = server->requests().value(0);
        QVERIFY2(request.startsWith("GET /Soft/Kelvane/setup-Kelvane.run HTTP/1.1\r\n"), request);
        // Even a fresh download asks for a range starting at byte 0.
        QVERIFY2(request.contains("\r\nRange: bytes=0-"), request);
    }

    // Messages use \r as a line break, and "URL" is replaced by the real address in failure().
    void failure_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");
        // Whether the transfer got as far as the body: an older file of that name then goes.
        QTest::addColumn<bool>("olderFileGoes");

        QTest::newRow("204") << HttpTestServer::reply("HTTP/1.1 204 No Content")
                             << "Nothing to download!" << false;
        QTest::newRow("401") << HttpTestServer::reply("HTTP/1.1 401 Unauthorized", "who?")
                             << "Authorization failed!" << false;
        QTest::newRow("404") << HttpTestServer::reply("HTTP/1.1 404 Not Found", "none")
                             << "The file, \"URL\" was not found!" << false;
        QTest::newRow("500") << HttpTestServer::reply("HTTP/1.1 500 Internal Server Error", "oops")
                             << "The server returned the following response:\r\r"
                                "HTTP/1.1 500 Internal Server Error\r"
                             << false;
        // Closing right after a bare "HTTP/1.1 " is reported as a connection failure.
        Reply noStatus = HttpTestServer::reply("HTTP/1.1 ");
        noStatus.framing = Reply::Framing::Close;
        QTest::newRow("status line and nothing else")
            << noStatus << "Cannot establish connection." << false;
        // With the default framing, the same bare status line is echoed back inside the
        // server-response message.
        Reply noStatusWithHeaders = HttpTestServer::reply("HTTP/1.1 ");
        QTest::newRow("status line without a status")
            << noStatusWithHeaders << "The server returned the following response:\r\rHTTP/1.1 \r"
            << false;
        // With the head cleared, the server sends only raw text; the message then shows <nothing>
        // as the status line.
        Reply noHead = HttpTestServer::reply({}, "hello, this is no HTTP");
        noHead.head.clear();
        noHead.framing = Reply::Framing::Close;
        QTest::newRow("no status line")
            << noHead << "The server returned the following response:\r\r<nothing>" << false;
        // A 200 with an empty body counts as nothing to download, like 204.
        QTest::newRow("length 0") << HttpTestServer::reply("HTTP/1.1 200 OK")
                                  << "Nothing to download!" << false;

        // The connection closes after 1500 of 3000 announced bytes.
        Reply cut = generated(3000);
        cut.closeAfter = 1500;
        QTest::newRow("body cut short")
            << cut << "The connection with the server was reset." << true;
        // 5000 bytes in 1000-byte chunks, closed after three chunks.
        Reply chunkedCut = generated(5000);
        chunkedCut.framing = Reply::Framing::Chunked;
        chunkedCut.blockBytes = 1000;
        chunkedCut.closeAfter = 3000; // at a chunk boundary, without the last chunk
        QTest::newRow("chunked body cut short")
            << chunkedCut << "The connection with the server was reset." << true;
        // Chunk framing is declared in the head, but the body is sent raw; after the 3-byte chunk,
        // "zz" is not a valid chunk size.
        Reply malformed = HttpTestServer::reply("HTTP/1.1 200 OK", "3\r\nabc\r\nzz\r\nmore");
        malformed.head << "Transfer-Encoding: chunked";
        malformed.framing = Reply::Framing::Close;
        QTest::newRow("malformed chunks")
            << malformed << "The connection with the server was reset." << true;
        // The server stops sending after 1500 bytes but keeps the connection open; the idle
        // timeout set in failure() turns this into a reset error.
        Reply stalled = generated(3000);
        stalled.stallAfter = 1500;
        QTest::newRow("server falls silent")
            << stalled << "The connection with the server was reset." << true;
    }
    // A file of the destination name exists first; failures before the body leave it as the only
    // file, and failures during the body leave the folder empty.
    void failure() {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        QFETCH(bool, olderFileGoes);
        server->setReply("/setup-Kelvane.run", reply);
        writeFile(destination(), "an older setup program");

        FileDownloader downloader;
        // transfer() exposes the transfer control; the shorter idle timeout bounds how long the
        // stalled row waits.
        downloader.transfer().setIdleTimeout(1500);
        Events events(downloader);
        const QString url = server->url(QStringLiteral("/setup-Kelvane.run"));
        QVERIFY(!downloader.DownloadFile(url, destination()));

        // A copy is made before replace, because replace changes the string it is called on.
        QCOMPARE(events.errors, QStringList{QString(message).replace(QStringLiteral("URL"), url)});
        QCOMPARE(events.completes, 0);
        QCOMPARE(QFile::exists(destination()), !olderFileGoes);
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).size(),
                 olderFileGoes ? 0 : 1);
    }

    // A closed port gives a connection error and creates no file; afterwards, the same downloader
    // rejects unusable addresses with formatted messages.
    void unreachableServer() {
        FileDownloader downloader;
        Events events(downloader);
        const QString url = QStringLiteral("http://127.0.0.1:%1/setup-Kelvane.run")
                                .arg(HttpTestServer::closedPort());
        QVERIFY(!downloader.DownloadFile(url, destination()));
        QCOMPARE(events.errors, QStringList{"Cannot establish connection."});
        QCOMPARE(events.completes, 0);
        QVERIFY(!QFile::exists(destination()));

        // Addresses the transfer control cannot use at all.
        events.errors.clear();
        // The unclosed IPv6 bracket makes the address invalid; the ftp scheme is refused because
        // only http and https are accepted.
        QVERIFY(!downloader.DownloadFile(QStringLiteral("http://[::1"), destination()));
        QVERIFY(!downloader.DownloadFile(QStringLiteral("ftp://example.org/x.exe"), destination()));
        QCOMPARE(events.errors,
                 (QStringList{"Error: \"http://[::1\" is not a valid address occurred.",
                              "Error: \"ftp://example.org/x.exe\" is not an http or https address "
                              "occurred."}));
        QCOMPARE(events.completes, 0);
    }

    // The two rows cancel from inside a signal handler during the transfer, and from a timer while
    // the server sends nothing.
    void cancel_data() {
        QTest::addColumn<bool>("fromProgressHandler");
        QTest::newRow("from a progress handler") << true;
        QTest::newRow("while the server is silent, from a button") << false;
    }
    // 200 KiB in 1 KiB blocks 5 ms apart takes at least a second, leaving room to cancel. In the
    // timer row, the server stalls after 3000 bytes, so only Cancel can end the download.
    void cancel() {
        QFETCH(bool, fromProgressHandler);
        Reply slow = generated(200 * 1024);
        slow.blockBytes = 1024;
        slow.blockDelayMs = 5;
        if (!fromProgressHandler)
            slow.stallAfter = 3000;
        server->setReply("/setup-Kelvane.run", slow);
        writeFile(destination(), "an older setup program");

        FileDownloader downloader;
        Events events(downloader);
        if (fromProgressHandler) {
            connect(&downloader, &FileDownloader::DownloadProgress, this, [&](const QString &) {
                // The third progress value triggers Cancel from within the signal.
                if (events.progress.size() == 3)
                    downloader.Cancel();
            });
        } else {
            // The timer can only fire while DownloadFile is still running, so the call must
            // process events while it waits.
            QTimer::singleShot(300, this, [&] { downloader.Cancel(); });
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!downloader.DownloadFile(server->url(QStringLiteral("/setup-Kelvane.run")),
                                         destination()));
        // Without a working cancel, the stalled row would sit on the silent connection; 5 s is the
        // upper bound.
        QVERIFY(clock.elapsed() < 5000);
        // Cancelling returns false without an error message or completion, and also removes the
        // older file.
        QCOMPARE(events.errors, QStringList());
        QCOMPARE(events.completes, 0);
        QVERIFY(!events.progress.isEmpty());
        QVERIFY(!events.progress.contains("100"));
        QVERIFY(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The next download starts afresh.
        server->setReply("/small.run", generated(10));
        // Reusing the downloader after a cancel must give a complete, correct file.
        QVERIFY(downloader.DownloadFile(server->url(QStringLiteral("/small.run")), destination()));
        QCOMPARE(contents(destination()), HttpTestServer::pattern(0, 10));
    }

    // A DownloadFile call made from a progress handler of a running download returns false and
    // leaves no trace.
    void secondCallWhileRunningIsRefused() {
        server->setReply("/setup-Kelvane.run", generated(3000));
        FileDownloader downloader;
        Events events(downloader);
        QList<bool> nested;
        connect(&downloader, &FileDownloader::DownloadProgress, this, [&](const QString &) {
            // The guard makes only the first progress signal try the nested call.
            if (nested.isEmpty())
                nested << downloader.DownloadFile(server->url(QStringLiteral("/setup-Kelvane.run")),
                                                  folder->filePath(QStringLiteral("other.run")));
        });
        QVERIFY(downloader.DownloadFile(server->url(QStringLiteral("/setup-Kelvane.run")),
                                        destination()));
        QCOMPARE(nested, QList<bool>{false});
        QCOMPARE(events.statuses.size(), 1);
        QCOMPARE(events.completes, 1);
        QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("other.run"))));
    }

    // A missing parent folder one level deep is created, and a longer older file is fully replaced
    // rather than overwritten in place.
    void destinationFolderAndOlderFile() {
        server->setReply("/setup-Kelvane.run", generated(3000));
        const QString url = server->url(QStringLiteral("/setup-Kelvane.run"));
        FileDownloader downloader;
        Events events(downloader);

        const QString inNewFolder = folder->filePath(QStringLiteral("new/setup-Kelvane.run"));
        QVERIFY(downloader.DownloadFile(url, inNewFolder));
        QCOMPARE(contents(inNewFolder), HttpTestServer::pattern(0, 3000));

        // 10000 bytes of 'x' must not survive past the 3000 new bytes.
        writeFile(destination(), QByteArray(10000, 'x'));
        QVERIFY(downloader.DownloadFile(url, destination()));
        QCOMPARE(contents(destination()), HttpTestServer::pattern(0, 3000));

        // One level only: a folder whose parent is missing is a write failure.
        const QString deep = folder->filePath(QStringLiteral("a/b/setup-Kelvane.run"));
        QVERIFY(!downloader.DownloadFile(url, deep));
        QCOMPARE(events.errors.size(), 1);
        QVERIFY2(events.errors.first().startsWith("Cannot write file to disk.\r\rError "),
                 qPrintable(events.errors.first()));
        QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("a"))));
        // Both earlier successes count; the failed deep write adds none.
        QCOMPARE(events.completes, 2);
    }

    // A 302 with a relative Location is followed to the new path; a 301 pointing at itself ends
    // with a redirect-limit error.
    void redirects() {
        server->setReply("/old/setup-Kelvane.run",
                         HttpTestServer::redirect("HTTP/1.1 302 Found", "/new/setup-Kelvane.run"));
        server->setReply("/new/setup-Kelvane.run", generated(3000));
        FileDownloader downloader;
        Events events(downloader);
        QVERIFY(downloader.DownloadFile(server->url(QStringLiteral("/old/setup-Kelvane.run")),
                                        destination()));
        QCOMPARE(contents(destination()), HttpTestServer::pattern(0, 3000));
        QCOMPARE(events.errors, QStringList());

        server->setReply("/loop", HttpTestServer::redirect("HTTP/1.1 301 Moved", "/loop"));
        QVERIFY(!downloader.DownloadFile(server->url(QStringLiteral("/loop")), destination()));
        QCOMPARE(events.errors, QStringList{"Error: Too many redirects occurred."});
    }

    // The certificate is generated into the test folder. Untrusted, it is refused; with it added
    // as an extra CA it works; and a redirect from https to http is refused.
    void https() {
        const TestCertificate made = TestCertificate::generate(folder->path());
        if (!made.error.isEmpty())
            QFAIL(qPrintable(made.error));
        HttpTestServer secure(made.certificate, made.key);
        QVERIFY(secure.isListening());
        secure.setReply("/setup-Kelvane.run", generated(3000));
        secure.setReply(
            "/to-plain",
            HttpTestServer::redirect("HTTP/1.1 302 Found",
                                     server->url(QStringLiteral("/setup-Kelvane.run")).toLatin1()));
        server->setReply("/setup-Kelvane.run", generated(3000));
        const QString url = secure.url(QStringLiteral("/setup-Kelvane.run"));

        // Not trusted by the system: refused, nothing written.
        {
            FileDownloader downloader;
            Events events(downloader);
            QVERIFY(!downloader.DownloadFile(url, destination()));
            QCOMPARE(events.errors.size(), 1);
            QVERIFY2(events.errors.first().startsWith("Error: ") &&
                         events.errors.first().contains("certificate", Qt::CaseInsensitive),
                     qPrintable(events.errors.first()));
            QVERIFY(!QFile::exists(destination()));
            // No request was read, since the TLS handshake fails before any HTTP is exchanged.
            QVERIFY(secure.requests().isEmpty());
        }
        // Trusted: the file arrives.
        FileDownloader downloader;
        // Trust is granted only to this downloader's transfer control.
        downloader.transfer().setExtraCaCertificates({made.certificate});
        Events events(downloader);
        QVERIFY(downloader.DownloadFile(url, destination()));
        QCOMPARE(contents(destination()), HttpTestServer::pattern(0, 3000));
        // The same progress sequence as plain http for 3000 bytes.
        QCOMPARE(events.progress, (QStringList{"34", "68", "100", "100"}));

        // Never from https down to http.
        QVERIFY(!downloader.DownloadFile(secure.url(QStringLiteral("/to-plain")), destination()));
        QCOMPARE(events.errors.size(), 1);
        QVERIFY2(events.errors.first().startsWith("Error: A redirect from a secure address"),
                 qPrintable(events.errors.first()));
        // The plain server never received the redirected request.
        QVERIFY(server->requests().isEmpty());
    }

    // With a known length, the lack of space is detected before writing; with chunked framing, it
    // shows up as a write error carrying errno 28.
    void fullVolume_data() {
        QTest::addColumn<Reply::Framing>("framing");
        QTest::addColumn<QString>("message");
        QTest::newRow("announced length")
            << Reply::Framing::Length << "There is not enough free space on disk for this file.";
        QTest::newRow("chunked")
            << Reply::Framing::Chunked
            << "Cannot write file to disk.\r\rError 28: No space left on device";
    }
    void fullVolume() {
        QFETCH(Reply::Framing, framing);
        QFETCH(QString, message);
#ifdef Q_OS_UNIX
        // On non-Unix systems the condition is compiled out, so the test is always skipped.
        if (geteuid() != 0)
#endif
            QSKIP("mounting a small volume needs root");
        const QString mountPoint = folder->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        // A 64 KiB tmpfs is far smaller than the 1 MiB download.
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}) != 0)
            QSKIP("this machine does not allow mounting a tmpfs");
        // The guard unmounts on every exit from the function, including early returns from failed
        // checks.
        auto unmount =
            qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

        Reply big = generated(1024 * 1024);
        big.framing = framing;
        server->setReply("/setup-Kelvane.run", big);
        const QString target = mountPoint + QStringLiteral("/setup-Kelvane.run");
        FileDownloader downloader;
        Events events(downloader);
        QVERIFY(
            !downloader.DownloadFile(server->url(QStringLiteral("/setup-Kelvane.run")), target));
        QCOMPARE(events.errors, QStringList{message});
        QCOMPARE(events.completes, 0);
        // No partial file may remain on the full volume.
        QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Runs the tests with a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_filedownloader.moc"
