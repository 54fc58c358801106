// The application shell: the sidebar with the navigation and the main panel that shows exactly one view.
#pragma once

#include "ui/animationdriver.h"
#include "core/appstore.h"
#include "ui/uicontext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace corvane {

class DotWidget;
class IconWidget;
class Panel;
class ToastWatcher;
class UpdateNoticeView;

struct NavItem {
    QString id;
    QString label;
    QString icon;
    QString section; // "main", "tools", "system"
};
// The sidebar's entries: the dashboard, each provider, then the tools and the settings.
QList<NavItem> navItems(const ProviderInfos& providers);
QString sectionLabel(const QString& section);
// The header's title on a view: a provider's name (unless it keeps its id), the tools' and settings' own words,
// any other id as it is.
QString breadcrumbTitle(const ProviderInfos& providers, const QString& viewId);

// Builds the widget of a view id, or null for an id it does not know (the panel then shows its placeholder).
// Makes a view as a child of `parent`: a view made elsewhere and moved in is restyled whole as it moves, which the
// style sheet makes slow (the first frame waits for it).
using ViewFactory = std::function<QWidget*(const QString& viewId, QWidget* parent)>;

// The "id / Vista pendiente de implementar" page.
QWidget* makePlaceholderView(const QString& viewId, QWidget* parent = nullptr);

class NavRow final : public QWidget {
    Q_OBJECT
public:
    NavRow(const NavItem& item, QWidget* parent = nullptr);
    void setActive(bool active);
    // Green once the provider answered, red when it refused the token or could not be reached, grey otherwise.
    void setServiceDot(ServiceStatus status);
    bool hasServiceDot() const { return m_dot != nullptr; }
    bool serviceDotLit() const;
    QColor serviceDotColour() const;
    QString id() const { return m_item.id; }

signals:
    void chosen(const QString& id);

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void restyle();

    NavItem m_item;
    IconWidget* m_icon;
    QLabel* m_label;
    DotWidget* m_dot = nullptr;
    QWidget* m_inner;
    bool m_active = false;
    bool m_hovered = false;
};

class Sidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 220;
    Sidebar(UiContext& ui, QWidget* parent = nullptr);

    NavRow* row(const QString& id) const;
    QString unreadText() const; // empty while nothing is unread
    bool localPillShown() const;
    QRect pillGeometry() const;
    UpdateNoticeView* updateNotice() const { return m_update; } // null without an updater

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sync(const AppState& state);
    void moveActivePill(bool animate);
    QWidget* buildBrand();
    QWidget* buildLocalPill();
    QWidget* buildNav();
    void buildFooter(QVBoxLayout* layout);

    UiContext& m_ui;
    QWidget* m_localPill;
    QWidget* m_nav;
    Panel* m_pill;
    QList<NavRow*> m_rows;
    QWidget* m_unread;
    QLabel* m_unreadLabel;
    UpdateNoticeView* m_update = nullptr;
    QString m_active;
    Tween* m_glide;
};

// Shows the active view with a fade and slide; only ever one view exists at a time.
class MainPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 180;
    static constexpr int kLeaveMs = 90;

    MainPanel(UiContext& ui, ViewFactory factory, QWidget* parent = nullptr);

    QWidget* currentView() const { return m_view; }
    QString currentViewId() const { return m_viewId; }
    int viewCount() const; // views alive in the panel right now
    bool transitioning() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void request(const QString& viewId);
    void leave();
    void enter();
    void placeView(qreal dy);

    UiContext& m_ui;
    ViewFactory m_factory;
    QPointer<QWidget> m_view;
    QString m_viewId;
    QString m_target;
    Tween* m_tween;
    bool m_leaving = false;
};

class PaletteLauncher;

class Shell final : public QWidget {
    Q_OBJECT
public:
    Shell(UiContext& ui, ViewFactory factory, QWidget* parent = nullptr);
    ~Shell() override;

    Sidebar* sidebar() const { return m_sidebar; }
    MainPanel* mainPanel() const { return m_panel; }
    // The command palette of the window: Ctrl+K opens it from every view.
    PaletteLauncher* palette() const { return m_palette; }
    // The one quiet line that says the machine is offline (refreshes wait for the network meanwhile).
    QWidget* offlineBanner() const { return m_offline; }
    QWidget* demoBanner() const { return m_demo; } // null outside demo mode

signals:
    // Each new unread notification, as it is shown as a toast.
    void notificationShown(const corvane::Notification& notification);

protected:
    // Escape in a page's text field (a filter, a search) leaves the field.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Sidebar* m_sidebar;
    MainPanel* m_panel;
    PaletteLauncher* m_palette;
    QWidget* m_offline;
    QWidget* m_demo = nullptr;
    AbortSignal* m_checks; // ends the start-up token checks with the shell
};

} // namespace corvane
