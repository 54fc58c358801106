// The Resend overview: the header card with the counts and the state badge, the bounce banner, today's four
// figures, the last six hours of activity, quick links, and short lists of domains, keys and audiences. Built
// once; each query's answer updates its part in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/views/errorpanel.h"
#include "ui/list/widgetpool.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace corvane {

class BarsWidget;
class Panel;
class ProviderErrorPanel;
class QueryHandle;
class ResendClient;
class SectionPanel;

namespace resendoverview {
class NameRow;
class StatCard;
} // namespace resendoverview

class ResendOverviewTab final : public QWidget {
    Q_OBJECT
public:
    ResendOverviewTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent = nullptr);
    ~ResendOverviewTab() override;

    // "Sent Today", "Delivered", "Opened", "Bounced".
    QStringList statValues() const;
    QString badgeText() const; // empty while hidden
    QString countsText() const;
    bool bannerShown() const;
    QString bannerText() const;
    QList<int> barHeights() const;
    ProviderErrorPanel* errorPanel() const { return m_error; }
    bool audiencesShown() const;

private:
    QWidget* buildHeader();
    QWidget* buildBanner();
    QLayout* buildStats();
    QLayout* buildActivityAndLinks();
    QLayout* buildLists();
    void syncHeader();
    void syncStats();
    void syncActivity();
    void syncLists();
    void syncErrors();
    QList<QueryHandle*> handles() const;

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_emails;
    std::unique_ptr<QueryHandle> m_today;
    std::unique_ptr<QueryHandle> m_domains;
    std::unique_ptr<QueryHandle> m_keys;
    std::unique_ptr<QueryHandle> m_audiences;

    ProviderErrorPanel* m_error = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_badge = nullptr;
    Panel* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QList<resendoverview::StatCard*> m_stats;
    BarsWidget* m_bars = nullptr;
    QLabel* m_domainsEmpty = nullptr;
    QLabel* m_keysEmpty = nullptr;
    SectionPanel* m_audiencesPanel = nullptr;
    std::unique_ptr<WidgetPool<resendoverview::NameRow>> m_domainRows;
    std::unique_ptr<WidgetPool<resendoverview::NameRow>> m_keyRows;
    std::unique_ptr<WidgetPool<resendoverview::NameRow>> m_audienceRows;
};

} // namespace corvane
