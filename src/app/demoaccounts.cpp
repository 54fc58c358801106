#include "demoaccounts.h"

#include "core/appstore.h"
#include "core/startup.h"
#include "host/localstorage.h"
#include "host/vault.h"
#include "providers/github/demo/githubdemo.h"
#include "providers/github/key.h"
#include "providers/koyeb/demo/koyebdemo.h"
#include "providers/koyeb/key.h"
#include "providers/render/demo/renderdemo.h"
#include "providers/render/key.h"
#include "providers/resend/demo/resenddemo.h"
#include "providers/resend/key.h"
#include "providers/vercel/demo/verceldemo.h"
#include "providers/vercel/key.h"

namespace corvane {

QList<demo::DemoAccountMaker> demoAccounts()
{
    return {vercel::demoAccount, render::demoAccount, koyeb::demoAccount, resend::demoAccount, github::demoAccount};
}

std::unique_ptr<SecretBackend> demoSecrets(const QString& productName)
{
    auto memory = std::make_unique<MemorySecretBackend>();
    for (const ProviderKey& key : {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey, github::kKey})
        memory->entries.insert(providerKeyName(key) + QLatin1Char('.') + productName,
                               QStringLiteral("demo-") + providerKeyName(key));
    return memory;
}

Profile chooseProfile(bool demo, const QString& productName, const std::function<std::unique_ptr<LocalStorage>()>& ownStorage,
                      const std::function<std::unique_ptr<SecretBackend>()>& ownSecrets)
{
    if (!demo)
        return {ownStorage(), ownSecrets()};
    Profile p{std::make_unique<MemoryLocalStorage>(), demoSecrets(productName)};
    p.storage->setItem(onboardingFlagKey(), QStringLiteral("true"));
    return p;
}

} // namespace corvane
