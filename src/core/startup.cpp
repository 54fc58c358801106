/*
 * Fills the store at start and reloads its tokens later. startUserInterface sets the user and the
 * Workspace IDs before it waits for the vault, and the tokens after. refreshTokenStatuses keeps
 * the store's earlier tokens beside the new reading, and applyTokenStatuses compares them with the
 * current ones to find what changed in between.
 */
#include "startup.h"

#include "host/localstorage.h"
#include "host/vaultservice.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace corvane {

// `keys` is taken by value because the coroutine still needs it after suspending; `vault` is a
// reference and must outlive the reads.
QCoro::Task<TokenMap> loadTokens(VaultService& vault, QList<ProviderKey> keys)
{
    // Every read is requested before the first is awaited, so they need not wait for one another.
    // reads[i] belongs to the key at position i.
    QList<QFuture<Result<QString>>> reads;
    for (const ProviderKey& key : keys)
        reads.append(vault.getToken(providerKeyName(key)));
    TokenMap tokens;
    int i = 0;
    for (const ProviderKey& key : keys) {
        const Result<QString> token = co_await reads[i++];
        tokens.insert(key, token.valueOr(QString()));
    }
    co_return tokens;
}

QMap<ProviderKey, QString> loadWorkspaceIds(LocalStorage& storage, const QList<ProviderKey>& keys)
{
    QMap<ProviderKey, QString> ids;
    const QJsonObject stored = QJsonDocument::fromJson(storage.getItem(workspaceIdsKey()).value_or(QString()).toUtf8()).object();
    for (const ProviderKey& key : keys) {
        const QJsonValue id = stored.value(providerKeyName(key));
        // Surrounding blanks are dropped and an ID of blanks alone is skipped.
        if (id.isString() && !id.toString().trimmed().isEmpty())
            ids.insert(key, id.toString().trimmed());
    }
    return ids;
}

// Replaces the whole stored object, so a provider that is missing from `ids` or has an empty ID
// loses its stored one.
bool saveWorkspaceIds(LocalStorage& storage, const QMap<ProviderKey, QString>& ids)
{
    QJsonObject stored;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        if (!it.value().isEmpty())
            stored.insert(providerKeyName(it.key()), it.value());
    return storage.setItem(workspaceIdsKey(), QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> startUserInterface(AppStore& store, LocalStorage& storage, VaultService& vault)
{
    if (storage.getItem(onboardingFlagKey()) == QStringLiteral("true"))
        store.setUser(LocalUser{});
    const QMap<ProviderKey, QString> workspaces = loadWorkspaceIds(storage, store.providerKeys());
    for (auto it = workspaces.cbegin(); it != workspaces.cend(); ++it)
        store.setWorkspaceId(it.key(), it.value());
    store.setTokens(co_await loadTokens(vault, store.providerKeys()));
}

void applyTokenStatuses(AppStore& store, const TokenMap& before, TokenMap loaded)
{
    // A token saved or removed while the vault was being read is newer than what the read found, and whoever
    // changed it set its status.
    const TokenMap now = store.state().tokens;
    QList<ProviderKey> read;
    for (const ProviderKey& key : store.providerKeys()) {
        // With "a" before, "b" now and "a" loaded, "b" stays and its status is left alone. A
        // missing key reads as an empty token, so a removal counts as a change too.
        if (now.value(key) != before.value(key))
            loaded.insert(key, now.value(key));
        else
            read.append(key);
    }
    store.setTokens(loaded);
    for (const auto& key : read)
        store.setServiceStatus(key, loaded.value(key).isEmpty() ? ServiceStatus::Idle : ServiceStatus::Checking);
}

void refreshTokenStatuses(AppStore& store, VaultService& vault, QObject* owner, std::function<void()> then)
{
    // The store is held by reference, so it must live at least as long as `owner`.
    QCoro::connect(loadTokens(vault, store.providerKeys()), owner,
                   [&store, before = store.state().tokens, then = std::move(then)](TokenMap loaded) {
                       applyTokenStatuses(store, before, std::move(loaded));
                       if (then)
                           then();
                   });
}

} // namespace corvane
