// A loopback HTTPS server for update tests and benchmarks: serves scripted answers by path, with or without a
// content length, redirects, error statuses, or no answer at all; records every request line.
#pragma once

#include "testtls.h"

#include <QHash>
#include <QSslServer>
#include <QSslSocket>
#include <QUrl>

namespace corvane::test {

// Status and body have to stay the first two fields, in this order: serve() builds its 404 from
// them by position.
struct ServedAnswer {
    int status = 200;
    QByteArray body;
    bool sendLength = true; // without: the body ends when the connection closes
    QByteArray location;    // for redirects
    bool hang = false;      // never answers
};

class ReleaseServer final : public QSslServer {
public:
    explicit ReleaseServer(const TestIdentity& id)
    {
        presentIdentity(*this, id);
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(nextPendingConnection()))
                connect(socket, &QSslSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
        listen(QHostAddress::LocalHost, 0);
    }

    QHash<QString, ServedAnswer> answers; // path → answer; others get 404
    QList<QByteArray> requestLines;

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    QUrl origin() const { return url(QString()); }
    int requestsFor(const QString& path) const
    {
        int n = 0;
        // The space after the path makes the match exact: "/a" does not count a request for "/ab"
        // or "/a?x".
        for (const QByteArray& line : requestLines)
            n += line.startsWith(QByteArray("GET " + path.toUtf8() + " ")) ? 1 : 0;
        return n;
    }

private:
    void serve(QSslSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
        m_buffers.remove(socket);
        requestLines.append(line);
        const QString path = QString::fromUtf8(line.split(' ').value(1));
        const ServedAnswer answer = answers.value(path, ServedAnswer{404, "not found"});
        if (answer.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
        if (!answer.location.isEmpty())
            head += "Location: " + answer.location + "\r\n";
        if (answer.sendLength)
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        socket->write(answer.body);
        // With a length the client closes when it has read the answer (Connection: close). Closing first races
        // the end of an error answer, which Qt 6.4 then reports twice ("must only be called once").
        if (!answer.sendLength)
            socket->disconnectFromHost();
    }

    QHash<QSslSocket*, QByteArray> m_buffers;
};

} // namespace corvane::test
