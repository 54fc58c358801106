#include "singleinstance.h"

#include "logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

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

#ifdef Q_OS_UNIX
// The profile's lock: an advisory lock on a file, which the system lets go of when the holder ends however it ends,
// so no lock is ever stale. Unlike QLockFile it waits for no disk flush on the way to the first frame. The file says
// who holds it, as QLockFile would, for an older version that looks.
class SingleInstance::Lock {
public:
    explicit Lock(QString path) : m_path(std::move(path)) {}
    ~Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    enum class Result { Taken, Held, Impossible };
    Result tryLock(int waitMs)
    {
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return Result::Impossible;
        const QDeadlineTimer deadline(waitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return Result::Impossible;
            if (deadline.hasExpired())
                return Result::Held;
            QThread::msleep(20);
        }
        const QByteArray who = QByteArray::number(qint64(::getpid())) + '\n' +
                               QFile::encodeName(QCoreApplication::applicationName()) + '\n' +
                               QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(m_fd, 0) == 0)
            (void)!::pwrite(m_fd, who.constData(), size_t(who.size()), 0);
        return Result::Taken;
    }

private:
    QString m_path;
    int m_fd = -1;
};
#else
class SingleInstance::Lock {
public:
    explicit Lock(const QString& path) : m_file(path)
    {
        // Only a dead holder's lock is stale: a program that runs for weeks keeps its profile.
        m_file.setStaleLockTime(0);
    }
    enum class Result { Taken, Held, Impossible };
    Result tryLock(int waitMs)
    {
        if (m_file.tryLock(waitMs))
            return Result::Taken;
        return m_file.error() == QLockFile::LockFailedError ? Result::Held : Result::Impossible;
    }

private:
    QLockFile m_file;
};
#endif

SingleInstance::SingleInstance(QString profileDir, QObject* parent)
    : QObject(parent)
    , m_dir(std::move(profileDir))
    , m_socketPath(socketPathFor(m_dir))
    , m_lock(std::make_unique<Lock>(m_dir + QStringLiteral("/instance.lock")))
{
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
    const Lock::Result first = m_lock->tryLock(0);
    if (first == Lock::Result::Taken) {
        listen();
        return Claim::Owner;
    }
    if (first == Lock::Result::Impossible) {
        // No lock can be taken here at all (a read-only folder): nothing to coordinate with, so run.
        qCWarning(lcUi) << "cannot lock the profile folder; not guarding against a second start";
        return Claim::Owner;
    }
    if (askHolderToShow(answerMs))
        return Claim::Forwarded;
    if (m_lock->tryLock(lockMs) == Lock::Result::Taken) {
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
