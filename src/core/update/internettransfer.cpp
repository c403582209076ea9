/*
 * Runs one HTTP/1.1 GET as a stage machine that moves from Idle through Connecting, Head and Body
 * to Done. connectTo opens a plain or TLS socket and resets all per-hop state; sendRequest writes
 * the request once the socket is connected or encrypted; readyRead drives readHead, and finishHead
 * parses the status and headers, then follows a redirect by calling connectTo again or picks the
 * body's framing. Nothing pushes the body: getChunk pulls it through pullBody and runs the event
 * loop between reads. Both ends of a transfer, fail and completeBody, set Done and stop the
 * timers, and fail ignores any call once Done is reached, so the first ending wins.
 */
#include "update/internettransfer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>

#include <algorithm>

namespace kelvane {

namespace {
// A head or chunk line longer than this arrives without its '\n' and fails the transfer, so a
// server cannot make a line grow without end.
constexpr qint64 MaxLineBytes = 8192;
constexpr qint64 MaxHeadBytes = 64 * 1024;
constexpr int MaxHeadLines = 200;
constexpr int MaxTrailerLines = 100;
// Counted per execute(), so the eleventh redirect in one request fails.
constexpr int MaxRedirects = 10;
// Bounds what the socket holds: memory does not grow with the file, and a server that sends
// faster than the disk writes is slowed down by TCP itself.
constexpr qint64 ReadBufferBytes = 256 * 1024;

// Case-sensitive; every caller passes a scheme already lowercased.
bool isHttpScheme(const QString &scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString malformedBody() {
    return QStringLiteral("The server sent a malformed chunked body");
}
} // namespace

InternetTransfer::InternetTransfer(QObject *parent) : QObject(parent) {
    // The idle check ticks a few times per time-out instead of restarting a timer for every
    // piece of data, which would cost more than the data itself.
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        // Connect is reported only before the request has gone out; any later silence is a
        // Transfer failure.
        if (m_lastActivity.elapsed() >= m_idleTimeoutMs)
            fail(m_stage == Stage::Connecting ? Failure::Connect : Failure::Transfer,
                 QStringLiteral("The server did not answer in time"));
    });
    // Started once per execute(), not per hop, so the limit covers every redirect together.
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        fail(m_stage == Stage::Connecting ? Failure::Connect : Failure::Transfer,
             QStringLiteral("The server took too long"));
    });
}

// The socket is a child of this object and is deleted with it; abort drops the connection without
// flushing anything.
InternetTransfer::~InternetTransfer() {
    if (m_socket)
        m_socket->abort();
}

void InternetTransfer::waitForActivity() {
    // Blocks until at least one event arrives, then handles what is pending; the idle timer's
    // ticks give it something to wake on while a server is silent.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// False in Body as well, so a caller's wait for the head ends as soon as the body may be read.
bool InternetTransfer::stillExecuting() const {
    return m_stage == Stage::Connecting || m_stage == Stage::Head;
}

QList<QByteArray> InternetTransfer::headerValues(const QByteArray &name) const {
    QList<QByteArray> values;
    // Keeps every header of that name in arrival order, duplicates included; finishHead and
    // chooseFraming rely on this.
    for (const auto &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            values << header.second;
    }
    return values;
}

QString InternetTransfer::header(const QByteArray &name) const {
    const QList<QByteArray> values = headerValues(name);
    return values.isEmpty() ? QString() : QString::fromLatin1(values.first());
}

void InternetTransfer::execute(const QByteArray &extraHeaders) {
    m_extraHeaders = extraHeaders;
    m_failure = Failure::None;
    m_errorString.clear();
    m_redirects = 0;
    // Credentials are sent only when a user name is set; followRedirect may turn them off, and
    // only this line turns them back on.
    m_sendCredentials = !m_userName.isEmpty();
    if (m_deadlineMs > 0)
        m_deadlineTimer.start(m_deadlineMs);
    else
        m_deadlineTimer.stop();
    connectTo(m_url);
}

void InternetTransfer::connectTo(const QUrl &url) {
    // The old socket must go first so that its signals no longer reach the new hop.
    releaseSocket();
    m_current = url;
    // Must be set before the checks below, because fail() ignores calls made in Idle or Done.
    m_stage = Stage::Connecting;
    m_peerClosed = false;
    m_tlsErrors.clear();
    m_headLines.clear();
    m_headers.clear();
    m_headBytes = 0;
    m_headerText.clear();
    m_status = 0;
    m_framing = Framing::None;
    m_announced = 0;
    m_remaining = 0;
    m_chunkPart = ChunkPart::Size;
    m_trailerLines = 0;
    m_bodyComplete = false;

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !isHttpScheme(scheme) || url.host().isEmpty()) {
        fail(Failure::Transfer,
             QStringLiteral("\"%1\" is not an http or https address").arg(url.toString()));
        return;
    }
    const bool secure = scheme == QLatin1String("https");
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        if (!QSslSocket::supportsSsl()) {
            fail(Failure::Transfer, QStringLiteral("TLS is not available on this system"));
            return;
        }
        auto *socket = new QSslSocket(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!m_extraCaCertificates.isEmpty())
            configuration.addCaCertificates(m_extraCaCertificates);
        // Certificate errors are recorded but never ignored, so any such error fails the
        // handshake.
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Offers only HTTP/1.1, since the framing code below reads nothing else.
        configuration.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        socket->setSslConfiguration(configuration);
        connect(socket, &QSslSocket::encrypted, this, &InternetTransfer::sendRequest);
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &error : errors)
                texts << error.errorString();
            // Kept for socketFailed, where this text replaces the socket's generic handshake
            // message.
            m_tlsErrors = texts.join(QStringLiteral("; "));
        });
        m_socket = socket;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &InternetTransfer::sendRequest);
    }
    // In Body nothing reads readyRead data at once; it waits in this buffer until getChunk pulls
    // it.
    m_socket->setReadBufferSize(ReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        touch();
        if (m_stage == Stage::Head)
            readHead();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &InternetTransfer::peerClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { socketFailed(int(error)); });
    // Starts the idle check before connecting, so a host that never answers also times out.
    touch();
    if (auto *tls = qobject_cast<QSslSocket *>(m_socket))
        tls->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void InternetTransfer::sendRequest() {
    // Only one request is written per hop, even if a connect signal arrives again.
    if (m_stage != Stage::Connecting)
        return;
    // For example, a URL with port 8080, path /a and query b=1 gives the target /a?b=1 and a Host
    // value with :8080; an empty path becomes "/", and a default port is left out of Host.
    QByteArray target = m_current.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_current.hasQuery())
        target += '?' + m_current.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_current.host(QUrl::FullyEncoded).toLatin1();
    if (QHostAddress(m_current.host()).protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    const bool secure = m_current.scheme().toLower() == QLatin1String("https");
    if (m_current.port() != -1 && m_current.port() != (secure ? 443 : 80))
        host += ':' + QByteArray::number(m_current.port());

    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                         "\r\nUser-Agent: Kelvane/" + QByteArray::number(KELVANE_VERSION_MAJOR) +
                         '.' + QByteArray::number(KELVANE_VERSION_MINOR) +
                         "\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
    if (m_sendCredentials) {
        const QByteArray credentials = (m_userName + QLatin1Char(':') + m_password).toUtf8();
        // Basic scheme: the UTF-8 bytes of "user:password" in Base64.
        request += "Authorization: Basic " + credentials.toBase64() + "\r\n";
    }
    // The extra headers must each end in CR LF; the final CR LF ends the head.
    request += m_extraHeaders + "\r\n";
    // Set before writing, so that reply data arriving with the next readyRead is parsed as a head.
    m_stage = Stage::Head;
    touch();
    m_socket->write(request);
}

void InternetTransfer::readHead() {
    while (m_stage == Stage::Head) {
        // Five bytes are enough to tell an HTTP reply from anything else; this check is repeated
        // after an interim reply clears the lines.
        if (m_headLines.isEmpty() && m_socket->bytesAvailable() >= 5 &&
            m_socket->peek(5) != "HTTP/") {
            noStatusLine();
            return;
        }
        if (!m_socket->canReadLine())
            break;
        QByteArray line = m_socket->readLine(MaxLineBytes + 1);
        m_headBytes += line.size();
        if (!line.endsWith('\n') || m_headBytes > MaxHeadBytes ||
            m_headLines.size() > MaxHeadLines) {
            fail(Failure::Transfer, QStringLiteral("The server's reply header is too long"));
            return;
        }
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank lines before the status line are skipped; one after it ends the head.
        if (line.isEmpty() && !m_headLines.isEmpty())
            finishHead();
        else if (!line.isEmpty())
            m_headLines << line;
    }
    // Bytes with no line end beyond a line's limit mean the head can never be read, so the
    // transfer fails instead of waiting.
    if (m_stage == Stage::Head && m_socket->bytesAvailable() > MaxLineBytes)
        fail(Failure::Transfer, QStringLiteral("The server's reply header is too long"));
}

// Ends with the failure still None and a status of 0; callers tell this case apart by the status
// alone.
void InternetTransfer::noStatusLine() {
    // Not an HTTP reply at all: nothing of it is taken as a head or a body.
    m_headLines.clear();
    m_headers.clear();
    m_headerText.clear();
    m_status = 0;
    m_stage = Stage::Done;
    stopTimers();
    m_socket->abort();
}

void InternetTransfer::finishHead() {
    // "HTTP/1.1 200 OK" splits into parts whose second one, "200", gives status 200; a code not
    // three characters long leaves the status at 0.
    const QList<QByteArray> statusParts = m_headLines.first().split(' ');
    m_status = 0;
    if (statusParts.size() >= 2 && statusParts.at(1).size() == 3) {
        bool ok = false;
        const int status = statusParts.at(1).toInt(&ok);
        if (ok && status >= 100)
            m_status = status;
    }
    m_headers.clear();
    for (qsizetype i = 1; i < m_headLines.size(); ++i) {
        const QByteArray &line = m_headLines.at(i);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
            m_headers.last().second += ' ' + line.trimmed(); // a folded line
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or one that starts with it, is dropped.
        if (colon > 0)
            m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    m_headerText = QString::fromLatin1(m_headLines.join("\r\n") + "\r\n\r\n");

    // The interim head stays in m_headers and m_headerText until the next head replaces them; the
    // stage stays Head, so readHead's loop goes on reading.
    if (m_status >= 100 && m_status < 200 && m_status != 101) {
        m_headLines.clear(); // an interim reply: the real one follows
        return;
    }
    if (followRedirect())
        return;
    chooseFraming();
    m_stage = Stage::Body;
    // With no body, or a length of 0, the body is complete at once and getChunk returns empty.
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_remaining == 0))
        completeBody();
}

// Returns false when the reply should be kept as it is, for example a 3xx without a usable
// Location, whose own body is then read. Returns true when it has handled the reply, either by
// failing or by reconnecting.
bool InternetTransfer::followRedirect() {
    if (m_status != 301 && m_status != 302 && m_status != 303 && m_status != 307 && m_status != 308)
        return false;
    const QList<QByteArray> locations = headerValues("Location");
    if (locations.isEmpty() || locations.first().isEmpty())
        return false;
    // A relative Location is resolved against the current hop, not the first URL.
    QUrl target = m_current.resolved(QUrl::fromEncoded(locations.first()));
    if (!target.isValid() || !isHttpScheme(target.scheme().toLower()) || target.host().isEmpty())
        return false;
    if (m_current.scheme().toLower() == QLatin1String("https") &&
        target.scheme().toLower() == QLatin1String("http")) {
        fail(Failure::Transfer,
             QStringLiteral("A redirect from a secure address to the insecure %1 was refused")
                 .arg(target.toDisplayString()));
        return true;
    }
    if (++m_redirects > MaxRedirects) {
        fail(Failure::Transfer, QStringLiteral("Too many redirects"));
        return true;
    }
    // Credentials go to the server they were given for, not to wherever it points.
    if (target.scheme().toLower() != m_url.scheme().toLower() ||
        target.host().compare(m_url.host(), Qt::CaseInsensitive) != 0 ||
        target.port() != m_url.port())
        m_sendCredentials = false;
    target.setFragment(QString());
    connectTo(target);
    return true;
}

void InternetTransfer::chooseFraming() {
    // These statuses never carry a body, whatever their headers say.
    if (m_status == 101 || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        return;
    }
    QList<QByteArray> codings;
    for (const QByteArray &value : headerValues("Transfer-Encoding")) {
        for (const QByteArray &coding : value.split(','))
            codings << coding.trimmed().toLower();
    }
    if (!codings.isEmpty()) {
        // Transfer-Encoding wins over Content-Length. If the last coding is not chunked, for
        // example only gzip, the body runs to the close.
        m_framing = codings.last() == "chunked" ? Framing::Chunked : Framing::ToClose;
        return;
    }
    QList<QByteArray> lengths;
    for (const QByteArray &value : headerValues("Content-Length")) {
        for (const QByteArray &length : value.split(','))
            lengths << length.trimmed();
    }
    bool valid = !lengths.isEmpty();
    for (const QByteArray &length : lengths) {
        // All listed lengths must agree: "10, 10" gives 10, while "10, 12" falls back to reading
        // until the close. At most 18 digits always fit a qint64.
        valid =
            valid && length == lengths.first() && !length.isEmpty() && length.size() <= 18 &&
            std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    if (valid) {
        m_framing = Framing::Length;
        m_announced = m_remaining = lengths.first().toLongLong();
        return;
    }
    m_framing = Framing::ToClose;
}

void InternetTransfer::peerClosed() {
    // Both the disconnected signal and RemoteHostClosedError lead here; only the first counts.
    if (m_peerClosed)
        return;
    m_peerClosed = true;
    switch (m_stage) {
    case Stage::Connecting:
        fail(Failure::Connect, QStringLiteral("The server closed the connection"));
        break;
    case Stage::Head:
        // Lines already buffered are parsed first, so a complete head followed by a close is still
        // accepted.
        readHead();
        if (m_stage != Stage::Head)
            break;
        if (m_headLines.isEmpty())
            noStatusLine();
        else
            fail(Failure::Transfer,
                 QStringLiteral("The server closed the connection in the middle of its reply"));
        break;
    case Stage::Idle:
    case Stage::Body: // the body's reader sees it when the socket runs dry
    case Stage::Done:
        break;
    }
}

void InternetTransfer::socketFailed(int error) {
    const auto code = QAbstractSocket::SocketError(error);
    // A remote close is not an error in itself; a body that runs to the close ends normally
    // through it.
    if (code == QAbstractSocket::RemoteHostClosedError) {
        peerClosed();
        return;
    }
    const bool tls = code == QAbstractSocket::SslHandshakeFailedError ||
                     code == QAbstractSocket::SslInternalError ||
                     code == QAbstractSocket::SslInvalidUserDataError;
    QString text = m_socket ? m_socket->errorString() : QString();
    if (tls && !m_tlsErrors.isEmpty())
        text = m_tlsErrors;
    // TLS errors are reported as Transfer failures even while connecting.
    fail(m_stage == Stage::Connecting && !tls ? Failure::Connect : Failure::Transfer, text);
}

void InternetTransfer::fail(Failure failure, const QString &error) {
    // A transfer that has ended keeps its first outcome, so a cancel after completion changes
    // nothing.
    if (m_stage == Stage::Idle || m_stage == Stage::Done)
        return;
    m_failure = failure;
    m_errorString = error.isEmpty() ? QStringLiteral("Unknown error") : error;
    m_stage = Stage::Done;
    stopTimers();
    // Abort discards whatever the socket still holds.
    if (m_socket)
        m_socket->abort();
}

void InternetTransfer::completeBody() {
    m_bodyComplete = true;
    m_stage = Stage::Done;
    stopTimers();
}

void InternetTransfer::stopTimers() {
    m_idleTimer.stop();
    m_deadlineTimer.stop();
}

// Disconnecting first keeps abort's own signals from reaching peerClosed or socketFailed.
void InternetTransfer::releaseSocket() {
    if (!m_socket)
        return;
    // It may be the socket whose signal is being handled: deleted once that is over.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void InternetTransfer::touch() {
    m_lastActivity.start();
    if (m_idleTimeoutMs > 0 && !m_idleTimer.isActive())
        m_idleTimer.start(qMax(10, m_idleTimeoutMs / 4));
}

void InternetTransfer::cancel() {
    fail(Failure::Cancelled, QStringLiteral("Cancelled"));
}

// With a length of 3000 and maxSize 1024, successive calls return 1024, 1024 and 952 bytes; the
// last call completes the body, and any further call returns empty.
QByteArray InternetTransfer::getChunk(qint64 maxSize) {
    QByteArray out;
    while (m_stage == Stage::Body && out.size() < maxSize) {
        const qsizetype before = out.size();
        pullBody(out, maxSize);
        if (out.size() > before)
            touch(); // our own pace counts as activity, not only the server's
        if (m_stage != Stage::Body || out.size() >= maxSize)
            break;
        if (m_peerClosed) {
            // Nothing more will come: the body ends here, in full only when it runs to the close.
            if (m_framing == Framing::ToClose && m_socket->bytesAvailable() == 0)
                completeBody();
            else
                fail(Failure::Transfer,
                     QStringLiteral("The server closed the connection before the whole file "
                                    "arrived"));
            break;
        }
        waitForActivity();
    }
    return out;
}

void InternetTransfer::appendFromSocket(QByteArray &out, qint64 count) {
    const qsizetype start = out.size();
    out.resize(start + count);
    const qint64 read = m_socket->read(out.data() + start, count);
    // A failed read (-1) appends nothing, and the buffer shrinks back to what was actually read.
    out.resize(start + qMax<qint64>(read, 0));
}

bool InternetTransfer::takeCounted(QByteArray &out, qint64 wanted) {
    // Bounded by the caller's room, by the bytes left in the length or chunk, and by what the
    // socket holds.
    const qint64 count = qMin(qMin(wanted, m_remaining), m_socket->bytesAvailable());
    if (count <= 0)
        return false;
    appendFromSocket(out, count);
    m_remaining -= count;
    return true;
}

bool InternetTransfer::readChunkLine(QByteArray &line) {
    // Returns false both when the line has not fully arrived and when it has failed; pullBody
    // tells these apart by the stage.
    if (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() > MaxLineBytes)
            fail(Failure::Transfer, malformedBody());
        return false;
    }
    line = m_socket->readLine(MaxLineBytes + 1);
    if (!line.endsWith('\n')) {
        fail(Failure::Transfer, malformedBody());
        return false;
    }
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

void InternetTransfer::pullBody(QByteArray &out, qint64 maxSize) {
    while (m_stage == Stage::Body && out.size() < maxSize) {
        const qint64 wanted = maxSize - out.size();
        switch (m_framing) {
        case Framing::None:
            completeBody();
            return;
        case Framing::Length:
            if (!takeCounted(out, wanted))
                return;
            if (m_remaining == 0)
                completeBody();
            break;
        case Framing::ToClose: {
            const qint64 count = qMin(wanted, m_socket->bytesAvailable());
            if (count <= 0)
                return;
            appendFromSocket(out, count);
            break;
        }
        case Framing::Chunked: {
            QByteArray line;
            switch (m_chunkPart) {
            case ChunkPart::Size: {
                if (!readChunkLine(line))
                    return;
                const qsizetype extension = line.indexOf(';');
                // Chunk extensions after ';' are ignored. For example, "1a;x=1" gives the 26-byte
                // chunk "1a".
                const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
                bool ok = false;
                // At most 15 hex digits (60 bits) keeps the size within a qint64.
                const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
                if (!ok || size < 0) {
                    fail(Failure::Transfer, malformedBody());
                    return;
                }
                m_remaining = size;
                // A zero-size chunk ends the data; the trailer lines that follow it are read and
                // discarded.
                m_chunkPart = size == 0 ? ChunkPart::Trailer : ChunkPart::Data;
                break;
            }
            case ChunkPart::Data:
                if (!takeCounted(out, wanted))
                    return;
                if (m_remaining == 0)
                    m_chunkPart = ChunkPart::DataEnd;
                break;
            case ChunkPart::DataEnd:
                if (!readChunkLine(line))
                    return;
                // Every chunk's data must be followed by an empty line; anything else there means
                // the framing is lost.
                if (!line.isEmpty()) {
                    fail(Failure::Transfer, malformedBody());
                    return;
                }
                m_chunkPart = ChunkPart::Size;
                break;
            case ChunkPart::Trailer:
                if (!readChunkLine(line))
                    return;
                if (line.isEmpty())
                    completeBody();
                else if (++m_trailerLines > MaxTrailerLines)
                    fail(Failure::Transfer, malformedBody());
                break;
            }
            break;
        }
        }
    }
}

QString InternetTransfer::openUrl(const QUrl &url, qint64 maxBytes) {
    setUrl(url);
    execute();
    while (stillExecuting())
        waitForActivity();
    QByteArray body;
    // Only a 2xx reply is read. A reply without a status line has status 0, so it gives empty
    // text.
    if (m_failure == Failure::None && m_status >= 200 && m_status < 300) {
        while (body.size() < maxBytes) {
            const qint64 wanted = qMin<qint64>(4096, maxBytes - body.size());
            const QByteArray chunk = getChunk(wanted);
            body += chunk;
            // A shorter chunk means the body has ended, in full or not.
            if (chunk.size() < wanted)
                break;
        }
        // A reply broken off is no reply; one longer than we read is taken by its start.
        if (!m_bodyComplete && body.size() < maxBytes)
            body.clear();
    }
    // Drops the rest of a longer reply; this does nothing when the transfer has already ended.
    cancel();
    return QString::fromUtf8(body);
}

} // namespace kelvane
