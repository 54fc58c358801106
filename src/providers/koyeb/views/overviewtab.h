// The Koyeb overview: the head card with its badge, four figures, the service types, quick links, the apps and the
// regions. Built once; each answer updates its part in place. Shows no error state: the last data stays.
#pragma once

#include "ui/uicontext.h"
#include "providers/koyeb/overview.h"
#include "providers/views/errorpanel.h"
#include "ui/list/widgetpool.h"

#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;

namespace corvane {

class FlowLayout;
class ProviderErrorPanel;

class KoyebClient;
class QueryHandle;
class SectionPanel;

namespace koyebview {
class TypeRow;
class AppLine;
class RegionCard;
} // namespace koyebview

class KoyebOverviewTab final : public QWidget {
    Q_OBJECT
public:
    KoyebOverviewTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent = nullptr);
    ~KoyebOverviewTab() override;

    QString headLine() const;
    QString badgeText() const;
    // "Total Apps", "Healthy", "Degraded/Unhealthy", "Stopped".
    QStringList statValues() const;
    QStringList typeLines() const;  // "Web Service 2 (67%)"
    QStringList appLines() const;   // "api: 1 healthy · 1 services"
    QStringList regionNames() const;
    QString regionsTitle() const;
    // The failure shown over the tab; empty while every read succeeds.
    QString failureText() const;

private:
    QWidget* buildHead();
    QLayout* buildStats();
    QWidget* buildTypes();
    QWidget* buildLinks();
    QWidget* buildApps();
    QWidget* buildRegions();
    void sync();
    void syncHead(bool loading);
    void syncTypes();
    void syncApps(bool loading);
    void syncRegions();

    UiContext& m_ui;
    ProviderErrorPanel* m_error = nullptr;
    std::unique_ptr<QueryHandle> m_apps;
    std::unique_ptr<QueryHandle> m_services;
    std::unique_ptr<QueryHandle> m_regions;
    koyeb::Overview m_overview;

    QLabel* m_headLine = nullptr;
    QLabel* m_badge = nullptr;
    QList<QLabel*> m_statValue;
    QLabel* m_typesEmpty = nullptr;
    std::unique_ptr<WidgetPool<koyebview::TypeRow>> m_typeRows;
    QLabel* m_appsEmpty = nullptr;
    std::unique_ptr<WidgetPool<koyebview::AppLine>> m_appLines;
    SectionPanel* m_regionsPanel = nullptr;
    QWidget* m_regionsSkeleton = nullptr;
    QLabel* m_regionsEmpty = nullptr;
    FlowLayout* m_regionGrid = nullptr;
    std::unique_ptr<WidgetPool<koyebview::RegionCard>> m_regionCards;
};

} // namespace corvane
