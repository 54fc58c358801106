// Every long-lived object, built once by main and handed down by reference. No globals anywhere else.
#pragma once

namespace corvane {

struct AppSettings;
class Clock;
class Scheduler;
class LocalStorage;
class VaultService;
class AppStore;
class HttpGateway;
class RequestWithBackoff;
class QueryCache;

struct AppContext {
    const AppSettings& settings;
    const Clock& clock;
    Scheduler& scheduler;
    LocalStorage& storage;
    VaultService& vault;
    AppStore& store;
    HttpGateway& gateway;
    RequestWithBackoff& request;
    QueryCache& queries;
};

} // namespace corvane
