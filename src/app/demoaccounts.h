// The demo: every provider's demo account, composed for the simulator, and the profile a demo run keeps in memory.
#pragma once

#include "demo/demoaccount.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace corvane {

class SecretBackend;
class LocalStorage;

// Every provider's demo account, for `DemoSimulator`.
QList<demo::DemoAccountMaker> demoAccounts();

// The demo's tokens: placeholders held in memory, one for every provider.
std::unique_ptr<SecretBackend> demoSecrets(const QString& productName);

// Where the program keeps what it stores and its tokens: the person's own (made only when asked for), or, in
// demo mode, memory that starts past the welcome and holds the placeholder tokens.
struct Profile {
    std::unique_ptr<LocalStorage> storage;
    std::unique_ptr<SecretBackend> secrets;
};
Profile chooseProfile(bool demo, const QString& productName, const std::function<std::unique_ptr<LocalStorage>()>& ownStorage,
                      const std::function<std::unique_ptr<SecretBackend>()>& ownSecrets);

} // namespace corvane
