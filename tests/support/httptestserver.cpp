/*
 * Serves scripted HTTP replies from its own thread. HttpTestServer starts a QThread whose Worker
 * listens on localhost, plain or TLS. For each client the Worker makes a Connection that gathers
 * the request head, records it, and looks up the Reply stored for its path. The Connection then
 * writes the head and the body in blocks, and the Reply can ask for a false length, chunking, a
 * pause before each block, a stall or an early close. Shared holds the replies and requests under
 * one mutex, because the test thread sets and reads them while connections run on the worker
 * thread.
 */
#include "httptestserver.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

struct HttpTestServer::Shared {
    mutable QMutex mutex;
    // Keyed by the request-line path exactly as sent; requests keeps every head in arrival order.
    QMap<QByteArray, Reply> replies;
    QList<QByteArray> requests;
};

namespace {

constexpr qint64 PatternPeriod = 65521; // prime, so blocks of a power of two do not repeat
// pump stops queueing once this much waits unsent in the socket; bytesWritten resumes it.
constexpr qint64 MaxQueuedBytes = 1024 * 1024;

const QByteArray &patternTable() {
    static const QByteArray table = [] {
        QByteArray bytes(PatternPeriod, Qt::Uninitialized);
        for (qint64 i = 0; i < PatternPeriod; ++i)
            bytes[i] = char((i * 31 + i / 251) & 0xff);
        return bytes;
    }();
    return table;
}

// One client: reads its request head, then sends the reply the path names, as misbehaving as
// the reply asks for.
class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, std::shared_ptr<HttpTestServer::Shared> shared, QObject *parent)
        : QObject(parent), m_socket(socket), m_shared(std::move(shared)) {
        // The socket dies with its Connection, and the Connection is deleted on disconnect.
        m_socket->setParent(this);
        m_pace.setSingleShot(true);
        connect(&m_pace, &QTimer::timeout, this, [this] {
            m_paused = false;
            pump();
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &Connection::readRequest);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            if (!m_paused)
                pump();
        });
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected would otherwise wait for the next
        // signal.
        readRequest();
    }

private:
    qint64 bodyLength() const {
        return m_reply.generatedLength >= 0 ? m_reply.generatedLength : m_reply.body.size();
    }

    void readRequest() {
        // Once a reply is chosen, later bytes are ignored.
        if (m_sending)
            return;
        m_request += m_socket->readAll();
        const qsizetype end = m_request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_request.left(end);
        // For "GET /a.zip HTTP/1.1" the path is "/a.zip". A line without a second word gives an
        // empty path, which finds the 404 default unless a reply is stored under it.
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.value(1);
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->requests << head;
            m_reply = m_shared->replies.value(
                path, HttpTestServer::reply("HTTP/1.1 404 Not Found", "no such file"));
        }
        m_sending = true;
        sendHead();
        pump();
    }

    void sendHead() {
        // An empty head sends the body bare, with no status line.
        if (m_reply.head.isEmpty())
            return;
        QByteArray head = m_reply.head.join("\r\n") + "\r\n";
        switch (m_reply.framing) {
        case HttpTestServer::Reply::Framing::Length:
            // An announced length overrides the real one, so a reply can claim 100 bytes and send
            // 10.
            head += "Content-Length: " +
                    QByteArray::number(m_reply.announcedLength >= 0 ? m_reply.announcedLength
                                                                    : bodyLength()) +
                    "\r\n";
            break;
        case HttpTestServer::Reply::Framing::Chunked:
            head += "Transfer-Encoding: chunked\r\n";
            break;
        // The body's end is shown only by the close, and no Connection line is added.
        case HttpTestServer::Reply::Framing::Close:
            // An HTTP/1.0-style reply: exactly the lines given.
            m_socket->write(head + "\r\n");
            return;
        }
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
    }

    void pump() {
        if (!m_sending || m_finished)
            return;
        const bool chunked = m_reply.framing == HttpTestServer::Reply::Framing::Chunked;
        while (m_socket->bytesToWrite() < MaxQueuedBytes) {
            qint64 end = bodyLength();
            if (m_reply.closeAfter >= 0)
                end = qMin(end, m_reply.closeAfter);
            // A stalled reply returns here on every later call and never finishes, so the client
            // waits on an open, silent connection.
            if (m_reply.stallAfter >= 0 && m_sent >= qMin(end, m_reply.stallAfter))
                return; // keeps the connection open, silent
            if (m_sent >= end) {
                // A reply cut short by closeAfter gets no terminating chunk, so a chunked client
                // sees a truncated body.
                if (chunked && m_reply.closeAfter < 0)
                    m_socket->write("0\r\n\r\n");
                m_finished = true;
                m_socket->disconnectFromHost();
                return;
            }
            // m_delayed makes each block wait once. The timer clears m_paused and calls pump,
            // which then sends the block, and m_paused keeps bytesWritten from sending it early.
            if (m_reply.blockDelayMs > 0 && !m_delayed) {
                m_delayed = true;
                m_paused = true;
                m_pace.start(m_reply.blockDelayMs);
                return;
            }
            m_delayed = false;
            // A body of 10 bytes with blockBytes 4 and closeAfter 6 sends 4, then 2, then
            // disconnects. In chunked framing each size is written in hex, 4096 as "1000".
            qint64 count = qMin<qint64>(m_reply.blockBytes, end - m_sent);
            if (m_reply.stallAfter >= 0)
                count = qMin(count, m_reply.stallAfter - m_sent);
            const QByteArray data = m_reply.generatedLength >= 0
                                        ? HttpTestServer::pattern(m_sent, count)
                                        : m_reply.body.mid(m_sent, count);
            if (chunked)
                m_socket->write(QByteArray::number(count, 16) + "\r\n" + data + "\r\n");
            else
                m_socket->write(data);
            m_sent += count;
        }
    }

    QTcpSocket *m_socket;
    std::shared_ptr<HttpTestServer::Shared> m_shared;
    QByteArray m_request;
    HttpTestServer::Reply m_reply;
    QTimer m_pace;
    qint64 m_sent = 0;
    bool m_sending = false;
    bool m_finished = false;
    bool m_paused = false;
    bool m_delayed = false;
};

} // namespace

class HttpTestServer::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    quint16 listen(const QSslCertificate &certificate, const QSslKey &key, bool secure) {
        if (secure) {
            auto *server = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate);
            configuration.setPrivateKey(key);
            // Clients are not asked for a certificate.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(configuration);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        // Connections are children of the worker and go with it.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                new Connection(socket, m_shared, this);
        });
        // An ephemeral port on loopback; 0 reports that listening failed.
        if (!m_server->listen(QHostAddress::LocalHost))
            return 0;
        return m_server->serverPort();
    }

private:
    std::shared_ptr<Shared> m_shared;
    QTcpServer *m_server = nullptr;
};

HttpTestServer::Reply HttpTestServer::reply(const QByteArray &statusLine, const QByteArray &body) {
    Reply result;
    result.head = {statusLine};
    result.body = body;
    return result;
}

HttpTestServer::Reply HttpTestServer::redirect(const QByteArray &statusLine,
                                               const QByteArray &location) {
    Reply result;
    result.head = {statusLine, "Location: " + location};
    return result;
}

HttpTestServer::HttpTestServer() {
    start(QSslCertificate(), QSslKey(), false);
}

HttpTestServer::HttpTestServer(const QSslCertificate &certificate, const QSslKey &key) {
    start(certificate, key, true);
}

void HttpTestServer::start(const QSslCertificate &certificate, const QSslKey &key, bool secure) {
    m_secure = secure;
    m_shared = std::make_shared<Shared>();
    m_thread = std::make_unique<QThread>();
    m_thread->start();
    m_worker = new Worker(m_shared);
    m_worker->moveToThread(m_thread.get());
    // The worker is deleted once the thread's loop ends in the destructor.
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    // The constructor waits until listen has run on the worker thread, so m_port is set when it
    // returns and the captured references stay valid.
    QMetaObject::invokeMethod(
        m_worker, [&] { m_port = m_worker->listen(certificate, key, secure); },
        Qt::BlockingQueuedConnection);
}

HttpTestServer::~HttpTestServer() {
    m_thread->quit();
    m_thread->wait();
}

QString HttpTestServer::url(const QString &path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(path);
}

void HttpTestServer::setReply(const QByteArray &path, const Reply &reply) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->replies.insert(path, reply);
}

QList<QByteArray> HttpTestServer::requests() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

QByteArray HttpTestServer::pattern(qint64 offset, qint64 length) {
    const QByteArray &table = patternTable();
    QByteArray bytes(length, Qt::Uninitialized);
    qint64 done = 0;
    // Copies the table in runs that wrap at its period, so any offset gives the same bytes a
    // pattern body carries there. Offset 65520 with length 3 takes the table's last byte, then its
    // first two.
    while (done < length) {
        const qint64 at = (offset + done) % PatternPeriod;
        const qint64 count = qMin(length - done, PatternPeriod - at);
        memcpy(bytes.data() + done, table.constData() + at, size_t(count));
        done += count;
    }
    return bytes;
}

quint16 HttpTestServer::closedPort() {
    QTcpServer probe;
    // The port is bound and freed at once, so nothing of this process listens on it and a
    // connection there is expected to be refused.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TestCertificate TestCertificate::generate(const QString &folder) {
    TestCertificate result;
    const QString keyFile = folder + QStringLiteral("/test-key.pem");
    const QString certificateFile = folder + QStringLiteral("/test-certificate.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certificateFile,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        // The failure text joins the process error with whatever openssl wrote to standard error.
        result.error = QStringLiteral("openssl failed: ") + openssl.errorString() +
                       QString::fromLocal8Bit(openssl.readAllStandardError());
        return result;
    }
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read the generated certificate");
        return result;
    }
    result.certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
    result.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
    if (result.certificate.isNull() || result.key.isNull())
        result.error = QStringLiteral("the generated certificate or key does not load");
    return result;
}
