// One program per profile: two would each save their whole state over the other's. The first start holds a lock
// in the profile's folder and listens on a local socket there; a later start on the same profile asks it to bring
// its window forward and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

namespace corvane {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Owner,     // this process holds the profile
        Forwarded, // another process holds it and was asked to show its window
        Held,      // another process holds it and did not answer
    };

    // `profileDir`: the folder of the profile's files (made, user-only, when missing).
    explicit SingleInstance(QString profileDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Once, before the profile's files are opened. Waits at most `answerMs` for the holder to answer, then up to
    // `lockMs` for its lock: a holder on its way out (the restart after an update) leaves the profile to us.
    Claim claim(int answerMs = 2000, int lockMs = 5000);
    // At quit: a start from now on waits for the lock instead of asking a program that is ending.
    void stopListening();

    QString socketPath() const { return m_socketPath; }

signals:
    // Another start on this profile asked for the window.
    void activationRequested();

private:
    void listen();
    bool askHolderToShow(int waitMs);

    class Lock;
    QString m_dir;
    QString m_socketPath;
    std::unique_ptr<Lock> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace corvane
