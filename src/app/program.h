// The program's object graph, built once from the few seams that differ between the real program, the look tool
// and the tests (clock, scheduler, storage, secret store, transport, network status). main, corvane-look and the
// widget tests all build it here, so a provider added to providerModules() reaches all three.
#pragma once

#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/querycache.h"
#include "core/views/uicontext.h"
#include "host/net/httpgateway.h"
#include "host/vaultservice.h"
#include "monitoring/eventlog.h"
#include "monitoring/feedsources.h"
#include "providers/kit/providermodule.h"
#include "topology/healthpolling.h"
#include "topology/views/topologycontext.h"
#include "topology/workflowstore.h"

#include <memory>
#include <vector>

namespace corvane {

struct AppSettings;
class Clock;
class LocalStorage;
class NetworkStatus;
class NoticeBoard;
class Scheduler;
class SecretBackend;
class Transport;
class ResourceSource;

struct ProgramSeams {
    const AppSettings& settings;
    const Clock& clock;
    Scheduler& scheduler;
    LocalStorage& storage;
    std::unique_ptr<SecretBackend> secrets;
    Transport& transport;
    NetworkStatus& network;
    // The resource library's entries; null: the providers' catalogue.
    ResourceSource* resources = nullptr;
    // The event log's file; empty: a log in memory (tests, the look tool).
    QString eventLogPath = {};
    // Where files kept aside and refused saves are told; null: only the log says so.
    NoticeBoard* notices = nullptr;
};

using ProviderModules = std::vector<std::unique_ptr<ProviderModule>>;

// Every provider, in the order of ProviderKey. Adding a provider is one line here.
ProviderModules providerModules(RequestWithBackoff& request, const AppSettings& settings, AppStore& store);

class Program {
public:
    explicit Program(ProgramSeams seams);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    AppStore store;
    VaultService vault;
    HttpGateway gateway;
    RequestWithBackoff request;
    QueryCache queries;
    AppContext context;
    ProviderModules modules;
    WorkflowStore workflows;
    HealthPoller poller;
    std::unique_ptr<ResourceSource> catalogue;
    TopologyContext topology;
    EventLog events;

    ProviderModule* module(ProviderKey key) const;
    template <class M> M* find() const
    {
        for (const auto& m : modules)
            if (auto* typed = dynamic_cast<M*>(m.get()))
                return typed;
        return nullptr;
    }

    // The view context for one window, with the palette fed by the modules.
    UiContext uiContext(AnimationDriver& animations, PopupHost& popups);
    // Each provider's list for the dashboard and the event feed, through its module.
    DashboardQueryFor dashboardQueries() const;
    // Each provider's figures for today, where it offers them.
    DashboardQueryFor dayQueries() const;
    // The page for a view id, made as a child of `parent`; null for an id without a page yet.
    QWidget* createView(const QString& id, UiContext& ui, QWidget* parent = nullptr);
};

} // namespace corvane
