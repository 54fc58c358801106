// The Koyeb page: the shared provider frame with Overview, Apps, Deployments and Secrets, the search box,
// "Create App" and "Refresh".
#pragma once

#include "providers/views/providerpage.h"

namespace corvane {

class KoyebClient;

class KoyebView final : public ProviderPage {
    Q_OBJECT
public:
    KoyebView(UiContext& ui, KoyebClient& client, QWidget* parent = nullptr);

protected:
    QWidget* createTab(const QString& key) override;
    std::optional<QueryOptions> busyQuery(const QString& token) override;

private:
    void buildCreateButton();

    KoyebClient& m_client;
};

} // namespace corvane
