// The first view: a card per provider, the one alert, the five newest events and the traffic panel, all bound
// to the providers' lists through FeedSources and recomputed only when a list or a status changes.
#pragma once

#include "ui/list/widgetpool.h"
#include "ui/uicontext.h"
#include "monitoring/dashboard.h"
#include "monitoring/feedsources.h"

#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace corvane {

class BarsWidget;
class Button;
class DashboardCardWidget;
class RecentLine;

class DashboardView final : public QWidget {
    Q_OBJECT
public:
    // `modules`: with a day clock, the providers' own figures for today are used over the counts of one page.
    DashboardView(UiContext& ui, FeedModules modules, QWidget* parent = nullptr);
    ~DashboardView() override;

    const DashboardFigures& figures() const { return m_figures; }
    FeedSources& sources() { return *m_sources; }
    DashboardCardWidget* card(ProviderKey key) const;
    QWidget* banner() const { return m_banner; }
    QLabel* bannerMessage() const { return m_bannerMessage; }
    QLabel* updatedLabel() const { return m_updated; }
    Button* refreshButton() const { return m_refresh; }
    Button* refreshAllButton() const { return m_refreshAll; }
    Button* bannerButton() const { return m_bannerButton; }
    Button* allLogsButton() const { return m_allLogs; }
    QList<QLabel*> recentTitles() const;
    QList<QLabel*> totalValues() const { return m_totals; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* buildHeader();
    QWidget* buildBanner(QWidget* body);
    QGridLayout* buildCards(QWidget* body);
    QWidget* buildRecent(QWidget* body);
    QWidget* buildTraffic(QWidget* body);
    void recompute();
    void syncHeader();
    void refreshAll();

    UiContext& m_ui;
    FeedSources* m_sources;
    DashboardFigures m_figures;
    QList<DashboardCardWidget*> m_cards;
    QLabel* m_updated = nullptr;
    Button* m_refresh = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerMessage = nullptr;
    QLabel* m_bannerDetail = nullptr;
    Button* m_bannerButton = nullptr;
    QString m_bannerView;
    QVBoxLayout* m_recent = nullptr;
    std::unique_ptr<WidgetPool<RecentLine>> m_recentLines;
    Button* m_allLogs = nullptr;
    BarsWidget* m_series = nullptr;
    QList<QLabel*> m_totals;
    Button* m_refreshAll = nullptr;
};

// One provider card; a click anywhere opens Settings.
class DashboardCardWidget final : public QWidget {
    Q_OBJECT
public:
    DashboardCardWidget(UiContext& ui, ProviderKey key, CardVisual visual, QWidget* parent = nullptr);
    void set(const DashboardCard& card);
    const DashboardCard& shown() const { return m_card; }
    const ProviderKey& key() const { return m_key; }
    QLabel* headline() const { return m_headline; }
    QLabel* detail() const { return m_detail; }
    QLabel* label() const { return m_label; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    UiContext& m_ui;
    ProviderKey m_key;
    DashboardCard m_card;
    bool m_hover = false;
    class DotWidget* m_dot;
    QLabel* m_label;
    QLabel* m_age;
    QLabel* m_headline;
    QLabel* m_detail;
    QWidget* m_skeleton;
    BarsWidget* m_bars = nullptr;
    class ShareBar* m_share = nullptr;
};

// The card's accent colour (the outline colour for a provider without one) and the status dot's colour
// ("loading" and unknown names included).
QColor dashboardAccent(const ProviderInfo* info);
QColor dashboardStatusColour(const QString& status);

} // namespace corvane
