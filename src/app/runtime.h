// The program's logic, built once from the few seams that differ between the window program, the headless
// service, the look tool and the tests (clock, scheduler, storage, secret store, transport, network status):
// polling, the cache, the providers' modules, workflows and their health, the event log. No widgets: the window
// program builds its views on it (`Program`), the headless service runs it alone.
#pragma once

#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/querycache.h"
#include "host/net/httpgateway.h"
#include "host/vaultservice.h"
#include "monitoring/channelalerts.h"
#include "monitoring/channelsender.h"
#include "monitoring/channelstore.h"
#include "monitoring/eventlog.h"
#include "monitoring/feedsources.h"
#include "providers/kit/providermodule.h"
#include "topology/healthpolling.h"
#include "topology/workflowstore.h"

#include <functional>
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

// Makes one provider's module over the program's request function, the settings (its API base) and the store.
using ProviderModuleMaker = std::function<std::unique_ptr<ProviderModule>(RequestWithBackoff&, const AppSettings&, AppStore&)>;
using ProviderModuleMakers = std::vector<ProviderModuleMaker>;

// Every provider, in the program's order (the settings', the sidebar's, the palette's). Adding a provider is one
// line here (and its page in providerViewMakers()).
ProviderModuleMakers providerModuleMakers();

struct RuntimeSeams {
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
    // The providers; empty: providerModuleMakers().
    ProviderModuleMakers modules = {};
};

// The modules the makers give, each introduced to the others; the store learns their list.
ProviderModules providerModules(const ProviderModuleMakers& makers, RequestWithBackoff& request,
                                const AppSettings& settings, AppStore& store);

class Runtime {
public:
    explicit Runtime(RuntimeSeams seams);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    AppStore store;
    VaultService vault;
    HttpGateway gateway;
    RequestWithBackoff request;
    QueryCache queries;
    AppContext context;
    // Before the event log: its thread calls the modules until the log is gone.
    ProviderModules modules;
    WorkflowStore workflows;
    HealthPoller poller;
    std::unique_ptr<ResourceSource> catalogue;
    ResourceSource& resources;
    EventLog events;
    ChannelStore channelStore;
    ChannelSender channelSender;
    std::unique_ptr<FeedSources> alertFeed;
    std::unique_ptr<ChannelAlerts> alerts;

    // The service watches every workflow whose alerts are on, each with a poller of its own (the window program
    // watches the one its editor shows, through `poller`).
    void watchWorkflows();
    std::vector<std::unique_ptr<HealthPoller>> workflowPollers;

    // The notification channels start receiving alerts; saving them writes to `settingsPath` (empty: kept in
    // memory, as the demo does).
    void startChannels(const QString& settingsPath);

    ProviderModule* module(ProviderKey key) const;
    template <class M> M* find() const
    {
        for (const auto& m : modules)
            if (auto* typed = dynamic_cast<M*>(m.get()))
                return typed;
        return nullptr;
    }

    // The providers' palette lists for the current tokens, in provider order.
    QList<PaletteSource> paletteSources() const;
    // The modules as monitoring reads them (the dashboard, the feed, the status report, the metrics); `day`: with
    // the providers' own figures for today, where they offer them.
    FeedModules feedModules(bool day = true) const;

private:
    void setUpPoller(HealthPoller& poller);
    NetworkStatus& m_network;
    QMap<QString, QUrl> m_apiBases;
};

} // namespace corvane
