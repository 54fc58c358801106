// A loopback HTTPS server standing in for a webhook, Slack, Discord, ntfy or Resend: reads each request whole
// (head and body), keeps it, and answers with the next scripted status (or never, for a timeout).
#pragma once

#include "testtls.h"

#include <QHash>
#include <QList>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

namespace corvane::test {

inline constexpr int kHang = -1; // a scripted "status": no answer at all

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray head; // the request line and the headers, as sent
    QByteArray body;
};

class HookServer final : public QSslServer {
public:
    explicit HookServer(const TestIdentity& id)
    {
        presentIdentity(*this, id);
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(nextPendingConnection()))
                connect(socket, &QSslSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
        listen(QHostAddress::LocalHost, 0);
    }

    // One status per request, in order; past the end, `thereafter`.
    QList<int> statuses;
    int thereafter = 200;
    QByteArray retryAfter; // sent with a 429
    QList<ReceivedRequest> received;
    int hanging = 0; // requests left unanswered

    QUrl url(const QString& path) const { return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
    // Everything every request carried, to look for what must never be sent.
    QByteArray log() const
    {
        QByteArray all;
        for (const ReceivedRequest& r : received)
            all += r.head + "\r\n" + r.body + "\n";
        return all;
    }

private:
    // Keeps the connection open for the next request, as a real service does: a client that reuses it never meets
    // a connection closing under it.
    void serve(QSslSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            ReceivedRequest r;
            r.head = head;
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            r.method = requestLine.value(0);
            r.path = requestLine.value(1);
            r.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            const int status = statuses.value(received.size(), thereafter);
            received.append(r);
            if (status == kHang) {
                ++hanging;
                return;
            }
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 2\r\n";
            if (status == 429 && !retryAfter.isEmpty())
                answer += "Retry-After: " + retryAfter + "\r\n";
            socket->write(answer + "\r\n{}");
        }
    }

    QHash<QSslSocket*, QByteArray> m_buffers;
};

} // namespace corvane::test
