#include "singleinstance.h"

#include "logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QFileInfo>

namespace corvane {

namespace {
constexpr QByteArrayView kShow = "show\n";
constexpr QByteArrayView kShown = "shown\n";
// Unix socket paths are short (108 bytes with the terminating zero); a deep profile folder uses a hashed name in
// the user's runtime folder instead.
constexpr qsizetype kMaxSocketPath = 100;

QString socketPathFor(const QString& dir)
{
    const QString inside = dir + QStringLiteral("/instance.socket");
    if (QFile::encodeName(inside).size() <= kMaxSocketPath)
        return inside;
    // The user's own runtime folder when the session has one (asked of the environment: QStandardPaths warns
    // when it is missing).
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(dir), QCryptographicHash::Sha256).toHex().left(16);
    return runtime + QStringLiteral("/corvane-") + QString::fromLatin1(hash);
}
} // namespace

SingleInstance::SingleInstance(QString profileDir, QObject* parent)
    : QObject(parent)
    , m_dir(std::move(profileDir))
    , m_socketPath(socketPathFor(m_dir))
    , m_lock(m_dir + QStringLiteral("/instance.lock"))
{
    // Only a dead holder's lock is stale: a program that runs for weeks keeps its profile.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { stopListening(); }

void SingleInstance::stopListening()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Claim SingleInstance::claim(int answerMs, int lockMs)
{
    QDir().mkpath(m_dir);
    QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::Owner;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // No lock can be taken here at all (a read-only folder): nothing to coordinate with, so run.
        qCWarning(lcUi) << "cannot lock the profile folder; not guarding against a second start";
        return Claim::Owner;
    }
    if (askHolderToShow(answerMs))
        return Claim::Forwarded;
    if (m_lock.tryLock(lockMs)) {
        listen();
        return Claim::Owner;
    }
    return Claim::Held;
}

bool SingleInstance::askHolderToShow(int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(kShow.data(), kShow.size());
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(waitMs))
            return false;
    return socket.readLine() == kShown;
}

void SingleInstance::listen()
{
    // The socket of a holder that died with the lock is left behind; ours replaces it.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcUi) << "a second start cannot reach this one:" << m_server->errorString();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine(16) == kShow) {
                    emit activationRequested();
                    peer->write(kShown.data(), kShown.size());
                }
                peer->disconnectFromServer();
            });
        }
    });
}

} // namespace corvane
