#include "startup.h"

#include "host/localstorage.h"
#include "host/vaultservice.h"

#include <QCoroFuture>
#include <QList>

namespace corvane {

QCoro::Task<TokenMap> loadTokens(VaultService& vault)
{
    QList<QFuture<Result<QString>>> reads;
    for (const auto key : kProviderKeys)
        reads.append(vault.getToken(providerKeyName(key)));
    TokenMap tokens = AppState::emptyTokens();
    int i = 0;
    for (const auto key : kProviderKeys) {
        const Result<QString> token = co_await reads[i++];
        tokens.insert(key, token.valueOr(QString()));
    }
    co_return tokens;
}

QCoro::Task<void> startUserInterface(AppStore& store, LocalStorage& storage, VaultService& vault)
{
    if (storage.getItem(onboardingFlagKey()) == QStringLiteral("true"))
        store.setUser(LocalUser{});
    store.setTokens(co_await loadTokens(vault));
}

void applyTokenStatuses(AppStore& store, const TokenMap& before, TokenMap loaded)
{
    // A token saved or removed while the vault was being read is newer than what the read found.
    const TokenMap& now = store.state().tokens;
    for (const auto key : kProviderKeys)
        if (now.value(key) != before.value(key))
            loaded.insert(key, now.value(key));
    store.setTokens(loaded);
    for (const auto key : kProviderKeys)
        store.setServiceStatus(key, loaded.value(key).isEmpty() ? ServiceStatus::Idle : ServiceStatus::Ok);
}

QCoro::Task<void> refreshTokenStatuses(AppStore& store, VaultService& vault)
{
    const TokenMap before = store.state().tokens;
    applyTokenStatuses(store, before, co_await loadTokens(vault));
}

} // namespace corvane
