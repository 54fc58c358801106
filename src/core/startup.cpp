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

QCoro::Task<void> refreshTokenStatuses(AppStore& store, VaultService& vault)
{
    const TokenMap tokens = co_await loadTokens(vault);
    store.setTokens(tokens);
    for (const auto key : kProviderKeys)
        store.setServiceStatus(key, tokens.value(key).isEmpty() ? ServiceStatus::Idle : ServiceStatus::Ok);
}

} // namespace corvane
