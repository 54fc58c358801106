/*
 * Queues the vault commands on a pool and hands back futures. Each job first passes the gate, a
 * flag under a mutex with a condition variable, then runs its command and logs a failure. A held
 * job waits on the worker, not in the caller.
 */
#include "vaultservice.h"

#include "logging.h"

#include <QtConcurrent/QtConcurrentRun>

namespace corvane {

VaultService::VaultService(std::unique_ptr<VaultCommands> commands) : m_commands(std::move(commands))
{
    // One worker: the commands are served one after another, as the credential store expects.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

VaultService::~VaultService()
{
    // The gate opens first: a job still waiting at it would never end, nor would waitForDone.
    // Waiting also keeps the captured `this` valid for queued jobs.
    release();
    m_pool.waitForDone();
}

void VaultService::hold()
{
    const std::lock_guard lock(m_gateMutex);
    m_held = true;
}

void VaultService::release()
{
    {
        const std::lock_guard lock(m_gateMutex);
        m_held = false;
    }
    m_gateOpened.notify_all();
}

void VaultService::passGate()
{
    std::unique_lock lock(m_gateMutex);
    // The condition is tested under the lock, so an open gate passes at once and a stray wake-up
    // goes back to waiting.
    m_gateOpened.wait(lock, [this] { return !m_held; });
}

namespace {
// The command and its failure text; the texts never hold the secret.
template <class R> R logged(const char* command, const QString& service, R result)
{
    if (!result.ok())
        qCInfo(lcVault) << command << service << "failed:" << result.error().message;
    return result;
}
} // namespace

QFuture<Result<QString>> VaultService::getToken(const QString& service)
{
    return QtConcurrent::run(&m_pool, [this, service] {
        passGate();
        return logged("get_token", service, m_commands->getToken(service));
    });
}

QFuture<Status> VaultService::setToken(const QString& service, const QString& token)
{
    return QtConcurrent::run(&m_pool, [this, service, token] {
        passGate();
        return logged("set_token", service, m_commands->setToken(service, token));
    });
}

QFuture<Status> VaultService::deleteToken(const QString& service)
{
    return QtConcurrent::run(&m_pool, [this, service] {
        passGate();
        return logged("delete_token", service, m_commands->deleteToken(service));
    });
}

} // namespace corvane
