// The Resend page: the shared provider frame with five tabs, the search box and "Refresh".
#pragma once

#include "providers/views/providerpage.h"

namespace corvane {

class ResendClient;

class ResendView final : public ProviderPage {
    Q_OBJECT
public:
    ResendView(UiContext& ui, ResendClient& client, QWidget* parent = nullptr);

protected:
    QWidget* createTab(const QString& key) override;
    std::optional<QueryOptions> busyQuery(const QString& token) override;

private:
    ResendClient& m_client;
};

} // namespace corvane
