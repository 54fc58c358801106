// Runs the vault commands one at a time on a worker thread, so a slow or prompting credential store never
// freezes the window.
#pragma once

#include "vault.h"

#include <QFuture>
#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane {

class VaultService {
public:
    explicit VaultService(std::unique_ptr<VaultCommands> commands);
    ~VaultService();

    QFuture<Result<QString>> getToken(const QString& service);
    QFuture<Status> setToken(const QString& service, const QString& token);
    QFuture<Status> deleteToken(const QString& service);

    // While held, what is asked waits on the worker, in order, without touching the credential store: the window
    // holds it until its first frame, which shows nothing of it (the store's libraries and its connection cost
    // the start time and memory). Released by release() or the destructor.
    void hold();
    void release();

private:
    void passGate();

    std::unique_ptr<VaultCommands> m_commands;
    std::mutex m_gateMutex;
    std::condition_variable m_gateOpened;
    bool m_held = false;
    QThreadPool m_pool;
};

} // namespace corvane
