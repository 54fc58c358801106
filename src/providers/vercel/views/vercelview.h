// The Vercel page: not-configured state, or the header with four tabs, the filter and "Refresh", and the
// selected tab below.
#pragma once

#include "core/views/animationdriver.h"
#include "core/views/uicontext.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QStackedLayout;

namespace corvane {

class Button;
class QueryHandle;
class VercelClient;

class VercelView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabFadeMs = 150;

    VercelView(UiContext& ui, VercelClient& client, QWidget* parent = nullptr);
    ~VercelView() override;

    QString selectedTab() const { return m_tab; }
    void selectTab(const QString& key);
    QString filterText() const;
    bool configured() const { return !m_token.isEmpty(); }
    QWidget* currentTab() const { return m_current; }

private:
    void build();
    QWidget* makeTab(const QString& key);

    UiContext& m_ui;
    VercelClient& m_client;
    QString m_token;
    QString m_tab = QStringLiteral("overview");
    QWidget* m_content = nullptr;
    QLineEdit* m_filter = nullptr;
    Button* m_refresh = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QWidget> m_current;
    QList<Button*> m_tabButtons;
    std::unique_ptr<QueryHandle> m_deployments; // drives the turning refresh icon
    Tween* m_fade = nullptr;
};

} // namespace corvane
