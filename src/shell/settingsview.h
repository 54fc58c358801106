// "Configuración": one card per provider, the selected provider's detail card and the global health test.
#pragma once

#include "core/integrationsettings.h"
#include "ui/uicontext.h"

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

struct ProviderInfo;
class BadgeWidget;
class Button;
class DotWidget;
class ExternalLink;
class IconWidget;
class Panel;
class ProviderLogo;
class ToggleSwitch;

// One clickable card in the provider list. It decides nothing itself: the owner pushes status and
// selection in through sync(), and a click or key press comes back out as chosen() with the
// provider's key. What it shows is what the last sync() left.
class ProviderListCard final : public QWidget {
    Q_OBJECT
public:
    ProviderListCard(const ProviderInfo& info, MarkPainter mark, QWidget* parent = nullptr);
    // `tested`: what the last global test found for it (empty: none ran).
    void sync(ServiceStatus status, bool selected, const std::optional<QString>& githubLogin, const QString& tested = {});
    QString statusText() const;
    QString testedText() const;
    ProviderKey key() const { return m_key; }

signals:
    // The type is written with its namespace, since moc records signal parameter types as they are
    // spelled here.
    void chosen(corvane::ProviderKey key);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    ProviderKey m_key;
    bool m_showsLogin = false;
    ProviderLogo* m_logo;
    ProviderKey m_logoOf; // the provider the detail's logo shows
    QLabel* m_name;
    DotWidget* m_dot;
    QLabel* m_status;
    QLabel* m_login;
    QLabel* m_tested;
    // Kept from the last sync() because painting happens later, when Qt asks for it, and
    // paintEvent() needs both this and m_selected.
    ServiceStatus m_state = ServiceStatus::Idle;
    bool m_selected = false;
};

// The settings page. Its widgets are created once by the build methods and owned through Qt
// parents, so the raw pointers below need no delete. The accessors hand out those same widgets,
// valid only as long as the view lives.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    SettingsView(UiContext& ui, QWidget* parent = nullptr);

    IntegrationSettings& model() { return *m_model; }
    // Searches the cards one by one and returns null when none has the key, so callers must check.
    ProviderListCard* listCard(const ProviderKey& key) const
    {
        for (ProviderListCard* card : m_cards)
            if (card->key() == key)
                return card;
        return nullptr;
    }
    BadgeWidget* badge() const { return m_badge; }
    Button* mainButton() const { return m_main; }
    Button* deleteButton() const { return m_delete; }
    Button* resetButton() const { return m_reset; }
    Button* globalTestButton() const { return m_globalTest; }
    QLineEdit* tokenInput() const { return m_input; }
    QLineEdit* workspaceInput() const { return m_workspaceInput; }
    QString errorBoxText() const; // empty while no error box is shown
    QString errorBoxTitle() const;
    QString footerDotTone() const; // "neutral", "ok", "issues"
    QString footerText() const;
    bool localBannerShown() const;
    bool workspaceShown() const;
    ToggleSwitch* autostartSwitch() const { return m_autostart; } // null without a start-at-login facility

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Brings the widgets up to date from the store and the model. It is the slot for both change
    // signals and the last step of construction.
    void sync();
    // The parts of sync(), each over the selected provider.
    void syncTitle(const AppState& state, const IntegrationSettings& m, const ProviderInfo& info);
    void syncTokenForm(const IntegrationSettings& m, const ProviderInfo& info);
    void syncHelp(const IntegrationSettings& m, const ProviderInfo& info);
    void syncActions(const IntegrationSettings& m);
    // Reads m_columns and m_detail, which buildColumns() sets, so it must not run before that.
    void fitColumns();
    Panel* buildLocalBanner(QWidget* content);
    QVBoxLayout* buildTitles(QWidget* content);
    QBoxLayout* buildColumns(QWidget* content);
    QWidget* buildDetail();
    QHBoxLayout* buildDetailHead(QWidget* card);
    Panel* buildErrorBox(QWidget* card);
    void buildTokenField(QWidget* card, QVBoxLayout* col);
    QWidget* buildWorkspaceField(QWidget* card);
    void buildHelp(QWidget* card, QVBoxLayout* col);
    void buildDetailActions(QWidget* card, QVBoxLayout* col);
    QWidget* buildFooter();
    QWidget* buildAutostart();

    UiContext& m_ui;
    // Child of the view; holds the selection, the token draft and the test states that the page
    // displays.
    IntegrationSettings* m_model;
    // Filled once by buildColumns(), in provider order.
    QList<ProviderListCard*> m_cards;
    QBoxLayout* m_columns;
    QWidget* m_detail;
    Panel* m_localBanner;

    ProviderLogo* m_logo;
    ProviderKey m_logoOf; // the provider the detail's logo shows
    QLabel* m_title;
    BadgeWidget* m_badge;
    QLabel* m_login;
    Panel* m_errorBox;
    QLabel* m_errorTitle;
    QLabel* m_errorText;
    QLabel* m_fieldLabel;
    QLineEdit* m_input;
    Button* m_eye;
    ExternalLink* m_docs;
    QLineEdit* m_workspaceInput = nullptr;
    QWidget* m_workspace;
    Button* m_helpToggle;
    QWidget* m_help;
    QLabel* m_helpSteps;
    ExternalLink* m_helpLink;
    Button* m_delete;
    Button* m_reset;
    Button* m_main;

    DotWidget* m_footerDot;
    QLabel* m_footerText;
    Button* m_globalTest;
    ToggleSwitch* m_autostart = nullptr;
};

} // namespace corvane
