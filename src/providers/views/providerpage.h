// The frame every provider page shares: the not-configured state, or a header with the provider's mark and
// name, a row of tabs, a filter box, room for extra buttons and "Refresh" (turning while the page's main query
// fetches), with the selected tab below. Built once: a new token only replaces the tabs, later, never inside the
// signal that announced it. A new Workspace ID replaces them too.
#pragma once

#include "core/providerkey.h"
#include "core/query/querycache.h"
#include "core/scheduler.h"
#include "ui/animationdriver.h"
#include "ui/uicontext.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace corvane {

class Button;

struct PageTab {
    QString key;
    QString label;
    QString icon;
    // Tabs that scroll their own lists (thousands of rows) are not put in a page-long scroll area.
    bool scrollsItself = false;
};

// How the header fits the width it has, giving way in this order: the filter box shrinks (to `minFilter`), the
// tab labels turn into icons (their names in tooltips), the buttons at the right do too, and the filter takes what
// is left (not below `leastFilter`).
struct HeaderWidths {
    int available = 0;     // the header's width
    int fixed = 0;         // margins, the mark, the name and every gap
    QList<int> tabs;       // each tab with its label
    QList<int> tabIcons;   // each tab as an icon
    QList<int> buttons;    // the extras and "Refresh", with labels
    QList<int> buttonIcons;
    int filter = 140;
    int minFilter = 100;
    int leastFilter = 60;
};
struct HeaderFit {
    int filter = 140;
    bool tabIcons = false;
    bool buttonIcons = false;
    bool operator==(const HeaderFit&) const = default;
};
HeaderFit fitHeader(const HeaderWidths& w);

struct PageSetup {
    ProviderKey provider;
    QString name;                // "Vercel"
    QString notConfiguredHelp;   // one line under "<name> not configured"
    std::function<QWidget*(int side, QWidget* parent)> mark; // the provider's tile, 48 or 28 wide
    QList<PageTab> tabs;
    QString firstTab;
};

class ProviderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabFadeMs = 150;

    ProviderPage(UiContext& ui, PageSetup setup, QWidget* parent = nullptr);
    ~ProviderPage() override;

    QString selectedTab() const { return m_tab; }
    void selectTab(const QString& key);
    QString filterText() const;
    bool configured() const { return !m_token.isEmpty(); }
    const QString& token() const { return m_token; }
    QWidget* currentTab() const { return m_current; }
    // What createTab made for the selected tab (inside its scroll area, for tabs that do not scroll themselves).
    QWidget* currentPage() const { return m_page; }
    QLineEdit* filterBox() const { return m_filter; }
    Button* refreshButton() const { return m_refresh; }
    // Where a provider puts its own header buttons ("Create App"), left of "Refresh".
    QHBoxLayout* headerExtras() const { return m_extras; }

signals:
    void filterChanged(const QString& text);

protected:
    // Called once per token and tab as the tab is shown; the page owns what it returns.
    virtual QWidget* createTab(const QString& key) = 0;
    // The query whose fetching turns the refresh icon; none by default.
    virtual std::optional<QueryOptions> busyQuery(const QString&) { return std::nullopt; }
    // A tab button was pressed (before its tab is selected, also when it is the selected one already).
    virtual void tabPressed(const QString&) {}
    // Finishes construction: call at the end of the provider's constructor (createTab is virtual).
    void start();

    UiContext& m_ui;

private:
    QWidget* buildNotConfigured();
    QWidget* buildContent();
    QWidget* buildHeader(QWidget* content);
    void buildTabButtons(QHBoxLayout* row, QWidget* header);
    void buildHeaderTools(QHBoxLayout* row, QWidget* header);
    void applyToken();
    void clearTabs();
    void fitHeaderToWidth();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PageSetup m_setup;
    QString m_token;
    QString m_workspace;
    QString m_tab;
    QStackedWidget* m_modes = nullptr; // not configured | content
    QWidget* m_notConfigured = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_filter = nullptr;
    Button* m_refresh = nullptr;
    QHBoxLayout* m_extras = nullptr;
    QWidget* m_header = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    bool m_fitting = false;
    QVBoxLayout* m_body = nullptr;
    QList<Button*> m_tabButtons;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_page;
    std::unique_ptr<QueryHandle> m_busy;
    Tween* m_fade = nullptr;
    ScheduledCall m_tokenChange;
};

} // namespace corvane
