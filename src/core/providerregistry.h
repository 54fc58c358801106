// The fixed, ordered description of the five providers: names, token field, how a token is tested.
#pragma once

#include "appstore.h"
#include "host/net/http.h"

#include <QList>
#include <QString>

#include <functional>

namespace corvane {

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
};

const QList<ProviderInfo>& providerRegistry();
const ProviderInfo& providerInfo(ProviderKey key);

// The test address: `testUrl` under the provider's configured API base, path included, without repeating the
// path the base already ends with.
QUrl providerTestUrl(const ProviderInfo& info, const QUrl& apiBase);

// The GitHub step after a successful test: the answer's `login`, or none.
std::optional<QString> githubLoginFromBody(const QByteArray& body);

} // namespace corvane
