// Everything a view needs, on virtual time and scripted HTTP: a window, its store, vault, gateway and pop-ups.
#pragma once

#include "core/appcontext.h"
#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/query/networkstatus.h"
#include "core/query/querycache.h"
#include "core/views/animationdriver.h"
#include "core/views/popups.h"
#include "core/views/uicontext.h"
#include "faketransport.h"
#include "host/localstorage.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"
#include "host/vaultservice.h"

#include <QWidget>

#include <memory>

namespace corvane::test {

inline AppSettings defaultSettings()
{
    auto built = buildSettings(QString());
    Q_ASSERT(built);
    return built.value();
}

struct UiFixture {
    AppSettings settings = defaultSettings();
    ManualScheduler time;
    MemoryLocalStorage storage;
    MemorySecretBackend* secrets = nullptr;
    std::unique_ptr<VaultService> vault;
    AppStore store{time};
    FakeTransport transport{time};
    HttpGateway gateway{AllowList(settings.apiBaseUrls), transport};
    RequestWithBackoff request{gateway, time, time};
    ManualNetworkStatus network;
    QueryCache queries{time, time, network};
    std::unique_ptr<AppContext> app;
    QWidget window;
    AnimationDriver animations{time, time};
    PopupHost popups{&window, time, time, animations};
    UiContext ui{*makeContext(), animations, popups};

    UiFixture()
    {
        window.resize(1200, 800);
    }

private:
    AppContext* makeContext()
    {
        auto backend = std::make_unique<MemorySecretBackend>();
        secrets = backend.get();
        vault = std::make_unique<VaultService>(std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::move(backend)));
        app = std::make_unique<AppContext>(AppContext{settings, time, time, storage, *vault, store, gateway, request, queries});
        return app.get();
    }
};

} // namespace corvane::test
