#include "providerinfo.h"

#include <QUrl>

namespace corvane {

QString tokenPrefixStep(const QString& lead, const QString& prefix, const QString& tail)
{
    if (prefix.isEmpty())
        return lead + tail;
    return lead + QStringLiteral(" (comienza con ") + prefix + QStringLiteral(")") + tail;
}

ProviderInfo makeProviderInfo(ProviderKey key, QString name, QString fieldLabel, QString testUrl, QString tokenPrefix,
                              QString docsUrl)
{
    ProviderInfo p;
    p.key = std::move(key);
    p.name = std::move(name);
    p.fieldLabel = std::move(fieldLabel);
    p.testUrl = std::move(testUrl);
    p.placeholder = tokenPrefix.isEmpty() ? QStringLiteral("...") : tokenPrefix + QStringLiteral("...");
    p.tokenPrefix = std::move(tokenPrefix);
    p.docsUrl = std::move(docsUrl);
    return p;
}

const ProviderInfo* findProvider(const ProviderInfos& providers, const ProviderKey& key)
{
    for (const ProviderInfo& p : providers)
        if (p.key == key)
            return &p;
    return nullptr;
}

std::optional<ProviderKey> providerKeyFromName(const ProviderInfos& providers, const QString& name)
{
    for (const ProviderInfo& p : providers)
        if (p.key.name() == name)
            return p.key;
    return std::nullopt;
}

QUrl providerTestUrl(const ProviderInfo& info, const QUrl& apiBase)
{
    // The test goes where the data goes: a base with a path (a proxy's prefix) keeps it. The test path is
    // written from the host, so the part of it the base already ends with ("/v1" of Render and Koyeb) is not
    // repeated.
    QString base = apiBase.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString test = info.testUrl;
    const QString testPath = test.section(u'?', 0, 0);
    QString overlap;
    for (qsizetype cut = testPath.indexOf(u'/', 1); cut > 0; cut = testPath.indexOf(u'/', cut + 1))
        if (base.endsWith(testPath.left(cut)))
            overlap = testPath.left(cut);
    QUrl url(apiBase);
    url.setPath(base + test.mid(overlap.size()).section(u'?', 0, 0));
    url.setQuery(test.contains(u'?') ? test.section(u'?', 1) : QString());
    return url;
}

} // namespace corvane
