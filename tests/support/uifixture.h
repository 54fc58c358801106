// Everything a view needs, on virtual time and scripted HTTP: the program's object graph, a window and pop-ups.
#pragma once

#include "app/program.h"
#include "core/manualscheduler.h"
#include "core/query/networkstatus.h"
#include "core/views/animationdriver.h"
#include "core/views/popups.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/settings.h"
#include "host/vault.h"

#include <QWidget>

#include <memory>

namespace corvane::test {

inline AppSettings defaultSettings()
{
    auto built = buildSettings(QString());
    Q_ASSERT(built);
    return built.value();
}

// Members are initialised in the order they are declared, and that order matters: program's
// initialiser calls seams(), which reads settings, time, storage, transport, network and
// moduleMakers. Move one of them below program and seams() would use it before it is built.
struct UiFixture {
    AppSettings settings = defaultSettings();
    ManualScheduler time;
    MemoryLocalStorage storage;
    FakeTransport transport{time};
    ManualNetworkStatus network;
    // Set by seams() while program is being built and not owned here. Declared after program, its
    // null initialiser would wipe the pointer again.
    MemorySecretBackend* secrets = nullptr;
    // The providers the program is made of; empty: the program's own.
    ProviderModuleMakers moduleMakers;
    ProviderViewsMakers viewMakers;
    Program program{seams(), viewMakers};
    AppStore& store = program.store;
    VaultService* vault = &program.vault;
    HttpGateway& gateway = program.gateway;
    RequestWithBackoff& request = program.request;
    QueryCache& queries = program.queries;
    QWidget window;
    AnimationDriver animations{time, time};
    PopupHost popups{&window, time, time, animations};
    UiContext ui = program.uiContext(animations, popups);

    UiFixture() { window.resize(1200, 800); }
    // The arguments go into members declared before program, so the program is already built from
    // them.
    UiFixture(ProviderModuleMakers modules, ProviderViewsMakers views, AppSettings withSettings)
        : settings(std::move(withSettings))
        , moduleMakers(std::move(modules))
        , viewMakers(std::move(views))
    {
        window.resize(1200, 800);
    }

private:
    ProgramSeams seams()
    {
        auto backend = std::make_unique<MemorySecretBackend>();
        // The raw pointer is taken before the backend is moved away, so tests can still reach it.
        secrets = backend.get();
        ProgramSeams s{settings, time, time, storage, std::move(backend), transport, network};
        s.modules = moduleMakers;
        return s;
    }
};

} // namespace corvane::test
