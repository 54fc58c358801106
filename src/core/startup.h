// The user interface's start: first-use flag, the providers' tokens from the vault, then the shell's token check.
#pragma once

#include "appstore.h"

#include <QCoroTask>

#include <functional>

namespace corvane {

class LocalStorage;
class VaultService;

inline QString onboardingFlagKey() { return QStringLiteral("corvane-has-seen-onboarding"); }
// The providers' Workspace IDs, as a JSON object keyed by provider (not secrets: team and workspace ids).
inline QString workspaceIdsKey() { return QStringLiteral("corvane-workspace-ids"); }

// The stored Workspace IDs, for the providers named; an unreadable value gives none.
QMap<ProviderKey, QString> loadWorkspaceIds(LocalStorage& storage, const QList<ProviderKey>& keys);
bool saveWorkspaceIds(LocalStorage& storage, const QMap<ProviderKey, QString>& ids);

// Reads the tokens of the providers named; a provider whose read fails, for whatever reason, gets the empty token.
QCoro::Task<TokenMap> loadTokens(VaultService& vault, QList<ProviderKey> keys);

// Enters local mode when the welcome was completed before, then loads the Workspace IDs and the tokens into the
// store.
QCoro::Task<void> startUserInterface(AppStore& store, LocalStorage& storage, VaultService& vault);

// Run when the shell appears: reloads the tokens and marks each provider "checking" (token present, no answer yet)
// or "idle", then calls `then`. The answers of real requests move it on. The read may outlast `owner` (the
// credential store answers when it can): the store is touched again, and `then` called, only while it lives.
void refreshTokenStatuses(AppStore& store, VaultService& vault, QObject* owner, std::function<void()> then = {});
// Its last step: takes the `loaded` tokens into the store, except those that changed in the store since
// `before` (the store's tokens when the reload began), and sets the statuses.
void applyTokenStatuses(AppStore& store, const TokenMap& before, TokenMap loaded);

} // namespace corvane
