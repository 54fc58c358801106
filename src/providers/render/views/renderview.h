// The Render page: the shared provider frame with Overview, Services and Deployments, the filter and "Refresh".
#pragma once

#include "providers/views/providerpage.h"

namespace corvane {

class RenderClient;

class RenderView final : public ProviderPage {
    Q_OBJECT
public:
    RenderView(UiContext& ui, RenderClient& client, QWidget* parent = nullptr);

protected:
    QWidget* createTab(const QString& key) override;
    std::optional<QueryOptions> busyQuery(const QString& token) override;

private:
    RenderClient& m_client;
};

} // namespace corvane
