// Runs the vault commands one at a time on a worker thread, so a slow or prompting credential store never
// freezes the window.
#pragma once

#include "vault.h"

#include <QFuture>
#include <QThreadPool>

#include <memory>

namespace corvane {

class VaultService {
public:
    explicit VaultService(std::unique_ptr<VaultCommands> commands);
    ~VaultService();

    QFuture<Result<QString>> getToken(const QString& service);
    QFuture<Status> setToken(const QString& service, const QString& token);
    QFuture<Status> deleteToken(const QString& service);

private:
    std::unique_ptr<VaultCommands> m_commands;
    QThreadPool m_pool;
};

} // namespace corvane
