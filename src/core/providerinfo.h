// What the program says about one provider outside its own page: names, the token field and its help, how a
// token is tested, the colours and icons other views mark it with. Each module gives its own; the composition
// root hands the list, in the modules' order, to the store.
#pragma once

#include "core/colours.h"

#include "host/net/http.h"
#include "providerkey.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class AppStore;

// The integrations slide's card; a provider without one is not on it.
struct WelcomeEntry {
    QString role;        // "Frontend / SSR"
    quint32 colour = 0;  // 0xAARRGGBB: the card's edge and the role's text
    QString description;
};

// A kind of resource its catalogue offers the topology (an entry's `resourceType`): what the library's rows and the
// canvas's cards call it and draw it with.
struct ResourceTypeInfo {
    QString key;   // "vercel_project", as stored workflows keep it
    QString label; // "Vercel Project"
    QString icon;  // outline icon name
};

struct ProviderInfo {
    ProviderKey key;
    QString name;
    QString fieldLabel;
    QString testUrl; // path (and query) on the provider's API host
    HttpHeaders testHeaders;
    QString tokenPrefix; // the provider's published token prefix; empty when it publishes none
    QString placeholder;
    QString docsUrl;
    QStringList helpInstructions;
    bool hideWorkspaceId = false;
    // Runs after a successful test with its answer; failures are the callee's to ignore.
    std::function<void(const HttpResponse&, AppStore&)> onTestSuccess;
    // The connected card names the account (`githubUser`, which onTestSuccess sets).
    bool showsAccountLogin = false;
    // Shown when the provider refuses the token (401, 403): where to check it.
    QString refusedHint;
    QString sidebarIcon;                 // the navigation's icon name
    QString historyIcon = QStringLiteral("activity"); // the history's row icon and its colour
    quint32 historyColour = theme::color::primary;
    std::optional<quint32> dashboardAccent; // the dashboard card's accent; none: the outline colour
    std::optional<quint32> paletteColour;   // the dot of its entries in the command palette; none: the accent
    QString libraryIcon = QStringLiteral("external-link"); // its group's icon in the topology's resource library
    quint32 canvasColour = theme::color::outline; // its resources' dot in the topology's library and workflow list
    QList<ResourceTypeInfo> resourceTypes; // the kinds of its resources in the topology
    // Whether its page's header titles it with its name (otherwise its view id, as any other view) and the
    // command palette offers its page among the views.
    bool namedInHeader = true;
    bool paletteView = true;
    // The source repositories it hosts get the resource library's shortcut to their group.
    bool hostsRepositories = false;
    std::optional<WelcomeEntry> welcome;
};

using ProviderInfos = QList<ProviderInfo>;

// The usual fields from the few that differ; the placeholder follows the prefix.
ProviderInfo makeProviderInfo(ProviderKey key, QString name, QString fieldLabel, QString testUrl, QString tokenPrefix,
                              QString docsUrl);
// "Copia la clave generada (comienza con re_) y pégala arriba": the prefix named where the provider publishes one.
QString tokenPrefixStep(const QString& lead, const QString& prefix, const QString& tail);

const ProviderInfo* findProvider(const ProviderInfos& providers, const ProviderKey& key);
// The provider a stored name or view id names, when one of the list.
std::optional<ProviderKey> providerKeyFromName(const ProviderInfos& providers, const QString& name);

// The test address: `testUrl` under the provider's configured API base, path included, without repeating the
// path the base already ends with.
QUrl providerTestUrl(const ProviderInfo& info, const QUrl& apiBase);

} // namespace corvane
