/*
 * Keeps the channel list and the secrets in memory in step with the settings file and the
 * credential store. Construction parses the saved list, and `loadSecrets` fills in the secrets
 * later, so until then the channels are present without them. `save` and `remove` don't write
 * directly: they queue an operation that builds the next list from `m_channels` when its turn
 * comes, writes it, and calls `apply` only if no error came back. Each operation must end in
 * `finished`, which starts the next one; without that call the queue stops.
 */
#include "channelstore.h"

#include "host/logging.h"
#include "host/settings.h"
#include "host/vaultservice.h"

#include <QCoroFuture>

namespace corvane {

namespace {
// The secret first: a channel the file names without its secret could not deliver.
QCoro::Task<QString> writeChannel(VaultService& vault, QString settingsPath, QList<ChannelConfig> channels, QString id,
                                  QString encodedSecret)
{
    // Empty means there is no secret to store, as for an e-mail channel, and the credential store
    // is not touched.
    if (!encodedSecret.isEmpty()) {
        const Status stored = co_await vault.setToken(channelSecretName(id), encodedSecret);
        if (!stored)
            co_return stored.error().message;
    }
    // With no settings path there is nothing to write and the save counts as done, though the
    // secret above still went to the credential store.
    if (!settingsPath.isEmpty())
        if (const Status written = writeUserSetting(settingsPath, QStringLiteral("notificationChannels"), writeChannels(channels));
            !written)
            co_return written.error().message;
    co_return QString();
}

// The file first: a secret left behind names nothing.
QCoro::Task<QString> dropChannel(VaultService& vault, QString settingsPath, QList<ChannelConfig> channels, QString id)
{
    // A failed write returns before the secret is deleted, so a channel still named in the file
    // keeps its secret.
    if (!settingsPath.isEmpty())
        if (const Status written = writeUserSetting(settingsPath, QStringLiteral("notificationChannels"), writeChannels(channels));
            !written)
            co_return written.error().message;
    (void)co_await vault.deleteToken(channelSecretName(id));
    // Success even if the deletion failed: the channel is already out of the list, so its removal
    // stands.
    co_return QString();
}
} // namespace

QCoro::Task<QHash<QString, ChannelSecret>> readChannelSecrets(VaultService& vault, QStringList ids)
{
    QHash<QString, ChannelSecret> secrets;
    // One read at a time, in the order of `ids`. A failed read is skipped and does not stop the
    // ones after it.
    for (const QString& id : ids) {
        const Result<QString> stored = co_await vault.getToken(channelSecretName(id));
        if (stored)
            secrets.insert(id, decodeChannelSecret(stored.value()));
    }
    co_return secrets;
}

ChannelStore::ChannelStore(VaultService& vault, const QJsonArray& saved, QObject* parent)
    : QObject(parent)
    , m_vault(vault)
{
    ReadChannels read = readChannels(saved);
    m_channels = std::move(read.channels);
    m_problems = std::move(read.problems);
    for (const QString& problem : m_problems)
        qCWarning(lcChannels).noquote() << "notification channel left out:" << problem;
}

void ChannelStore::loadSecrets()
{
    // E-mail channels are left out because `save` stores no secret for them.
    QStringList ids;
    for (const ChannelConfig& c : m_channels)
        if (c.kind != ChannelKind::Email)
            ids << c.id;
    // The map is replaced whole, in one step with one signal, once the last secret has been read.
    // Passing `this` as context ties the callback to the store's lifetime.
    QCoro::connect(readChannelSecrets(m_vault, ids), this, [this](const QHash<QString, ChannelSecret>& secrets) {
        m_secrets = secrets;
        emit changed();
    });
}

void ChannelStore::save(ChannelConfig config, ChannelSecret secret, std::function<void(QString)> done)
{
    // A fresh id matches nothing in the list, so the operation below appends instead of replacing.
    if (config.id.isEmpty())
        config.id = newChannelId();
    config.name = config.name.trimmed();
    // Refused before queueing: `done` runs at once, inside this call, and nothing has been
    // written.
    if (const QString problem = channelProblem(config, secret); !problem.isEmpty())
        return done(problem);
    // The origin is worked out from the secret here; an Ntfy channel keeps the one it came with.
    if (config.kind != ChannelKind::Ntfy)
        config.origin = channelOrigin(config, secret);
    // Cleared only after the check and the origin above have used it, so it reaches neither the
    // store nor `m_secrets`.
    if (config.kind == ChannelKind::Email)
        secret = {};
    enqueue([this, config, secret, done = std::move(done)] {
        // Copied when the operation runs, not when `save` is called, so two saves queued together
        // both survive.
        QList<ChannelConfig> next = m_channels;
        const auto at = std::find_if(next.begin(), next.end(), [&config](const ChannelConfig& c) { return c.id == config.id; });
        if (at == next.end())
            next.append(config);
        else
            *at = config;
        const QString encoded = config.kind == ChannelKind::Email ? QString() : encodeChannelSecret(secret);
        QCoro::connect(writeChannel(m_vault, m_settingsPath, next, config.id, encoded), this,
                       [this, next, id = config.id, secret, done](const QString& error) {
                           // On an error the lists in memory stay as they were and `changed` is
                           // not emitted.
                           if (error.isEmpty()) {
                               QHash<QString, ChannelSecret> secrets = m_secrets;
                               secrets.insert(id, secret);
                               apply(next, secrets);
                           }
                           // `done` runs before `finished`, while the store is still busy, so a
                           // save it starts waits in the queue instead of running inside this
                           // callback.
                           done(error);
                           finished();
                       });
    });
}

void ChannelStore::remove(const QString& id, std::function<void(QString)> done)
{
    enqueue([this, id, done = std::move(done)] {
        QList<ChannelConfig> next = m_channels;
        // An unknown id removes nothing, and the same list is written again without an error.
        next.removeIf([&id](const ChannelConfig& c) { return c.id == id; });
        QCoro::connect(dropChannel(m_vault, m_settingsPath, next, id), this, [this, next, id, done](const QString& error) {
            if (error.isEmpty()) {
                QHash<QString, ChannelSecret> secrets = m_secrets;
                secrets.remove(id);
                apply(next, secrets);
            }
            done(error);
            finished();
        });
    });
}

void ChannelStore::enqueue(std::function<void()> operation)
{
    m_waiting.append(std::move(operation));
    // When idle, `finished` serves as the starter: it takes the operation just added and runs it.
    if (!m_busy)
        finished();
}

void ChannelStore::finished()
{
    // Set before the operation is called, so that anything queued while it runs waits its turn.
    m_busy = !m_waiting.isEmpty();
    if (m_busy)
        m_waiting.takeFirst()();
}

void ChannelStore::apply(const QList<ChannelConfig>& channels, const QHash<QString, ChannelSecret>& secrets)
{
    m_channels = channels;
    m_secrets = secrets;
    emit changed();
}

} // namespace corvane
