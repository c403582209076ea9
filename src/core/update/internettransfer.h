#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

namespace kelvane {

// Our internet transfer control: one HTTP/1.1 GET at a time over a plain or TLS socket, offering
// what the downloader and the update check use: the request with extra headers, the response
// head as text, a header by name, the body in chunks, cancel.
//
// Qt's own HTTP client is not used here: it now and then reports a chunked body that the server
// cut short as complete, and an installer must never be taken from a truncated transfer. Every
// body is framed strictly instead (length, chunks, or the end of the connection).
//
// Waiting runs the event loop, so windows stay responsive and a cancel from a button or from a
// handler of the caller takes effect while a request is under way. TLS certificates are checked
// against the system's trust store; redirects are followed, never from https to http.
class InternetTransfer : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        Connect,   // the server could not be reached
        Transfer,  // the exchange broke down: TLS, time-out, refused redirect, malformed reply
        Cancelled, // cancel() was called
    };

    explicit InternetTransfer(QObject *parent = nullptr);
    ~InternetTransfer() override;

    void setUrl(const QUrl &url) { m_url = url; }
    QUrl url() const { return m_url; }
    void setUserName(const QString &userName) { m_userName = userName; }
    void setPassword(const QString &password) { m_password = password; }
    // The request fails when the server stays silent this long.
    void setIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }
    // The whole exchange must be over within this time; 0: no limit.
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    // Authorities trusted besides the system's store; only tests name any.
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates) {
        m_extraCaCertificates = certificates;
    }

    // Starts a GET of the URL; extraHeaders are header lines, each ending in CR LF.
    void execute(const QByteArray &extraHeaders = {});
    // True until the response head has arrived or the request has ended otherwise.
    bool stillExecuting() const;
    // The response head: the status line and the header lines, each ending in CR LF, then an
    // empty line. Empty when the server answered without a status line, or not at all.
    QString headerText() const { return m_headerText; }
    int statusCode() const { return m_status; }
    // The value of a response header (the first of that name, any case); empty when absent.
    QString header(const QByteArray &name) const;
    // The length of the body as the server framed it; -1 when it comes in chunks or runs to the
    // end of the connection.
    qint64 announcedLength() const { return m_framing == Framing::Length ? m_announced : -1; }

    // Up to maxSize bytes of the body; runs the event loop until that many have arrived or the
    // body has ended (in full, broken off or cancelled). A shorter chunk means the end.
    QByteArray getChunk(qint64 maxSize);
    // The whole body has arrived, as the server framed it.
    bool bodyComplete() const { return m_bodyComplete; }

    Failure failure() const { return m_failure; }
    QString errorString() const { return m_errorString; }

    // Stops whatever is in progress; waiting calls return at once.
    void cancel();

    // The whole of a resource as text, at most maxBytes of it, while the event loop runs. Empty
    // when the request fails, is cancelled, or is answered with other than success (2xx).
    QString openUrl(const QUrl &url, qint64 maxBytes);

    // Lets the event loop run until something happens (a socket, a timer, the user).
    static void waitForActivity();

private:
    enum class Stage { Idle, Connecting, Head, Body, Done };
    enum class Framing { None, Length, Chunked, ToClose };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    QList<QByteArray> headerValues(const QByteArray &name) const;
    void connectTo(const QUrl &url);
    void sendRequest();
    void readHead();
    void finishHead();
    void noStatusLine();
    bool followRedirect();
    void chooseFraming();
    void peerClosed();
    void socketFailed(int error);
    void fail(Failure failure, const QString &error);
    void completeBody();
    void stopTimers();
    void releaseSocket();
    void touch();
    // Moves body bytes from the socket into out, up to maxSize of them, until the socket holds
    // no more that can be taken now.
    void pullBody(QByteArray &out, qint64 maxSize);
    void appendFromSocket(QByteArray &out, qint64 count);
    // Moves up to wanted bytes of the counted part (the whole length, or the current chunk) into
    // out; false when the socket holds none of them yet.
    bool takeCounted(QByteArray &out, qint64 wanted);
    bool readChunkLine(QByteArray &line);

    QUrl m_url;
    QUrl m_current; // after redirects
    QString m_userName;
    QString m_password;
    bool m_sendCredentials = false;
    QByteArray m_extraHeaders;
    QList<QSslCertificate> m_extraCaCertificates;
    int m_idleTimeoutMs = 30000;
    int m_deadlineMs = 0;
    QTimer m_idleTimer;
    QElapsedTimer m_lastActivity;
    QTimer m_deadlineTimer;

    QTcpSocket *m_socket = nullptr;
    Stage m_stage = Stage::Idle;
    int m_redirects = 0;
    bool m_peerClosed = false;
    QString m_tlsErrors;

    QList<QByteArray> m_headLines; // status line first, without line ends
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_headBytes = 0;
    QString m_headerText;
    int m_status = 0;

    Framing m_framing = Framing::None;
    qint64 m_announced = 0;
    qint64 m_remaining = 0; // of the length, or of the current chunk
    ChunkPart m_chunkPart = ChunkPart::Size;
    int m_trailerLines = 0;
    bool m_bodyComplete = false;

    Failure m_failure = Failure::None;
    QString m_errorString;
};

} // namespace kelvane
