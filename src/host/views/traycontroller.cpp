/*
 * Connects the tray icon and its menu to the main window. Menu entries and clicks show or hide the
 * window, while quitting is only signalled for the owner to act on. The window is held by a
 * QPointer and tested before use, as it may be destroyed first. Messages need a visible icon, so
 * install comes before them.
 */
#include "traycontroller.h"

#include "mainwindow.h"

#include "host/localstorage.h"

#include <QLoggingCategory>
#include <QMenu>

Q_LOGGING_CATEGORY(lcTray, "corvane.tray")

namespace corvane {

TrayController::TrayController(const TraySettings& settings, const QIcon& icon, MainWindow* window,
                               QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_menu(new QMenu)
    , m_icon(new QSystemTrayIcon(icon, this))
{
    for (const auto& entry : settings.menu) {
        QAction* action = m_menu->addAction(entry.text);
        action->setObjectName(entry.id);
        // The id is captured by value, since `entry` refers to a loop element that the menu action
        // outlives.
        connect(action, &QAction::triggered, this, [this, id = entry.id] { handleMenuEntry(id); });
    }
    m_icon->setToolTip(settings.tooltip);
    m_plainTooltip = settings.tooltip;
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayController::handleActivation);
}

TrayController::~TrayController()
{
    // The menu has no parent, and setContextMenu does not take ownership, so it is deleted here.
    // The icon is a child of this object and goes with it.
    delete m_menu;
}

bool TrayController::install()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcTray) << "no system tray on this desktop: closing the window will quit instead of hiding it";
        return false;
    }
    m_icon->show();
    return true;
}

// An id other than "quit" and "show" does nothing, so a new entry in the settings also needs a
// branch here.
void TrayController::handleMenuEntry(const QString& id)
{
    if (id == QLatin1String("quit")) {
        emit quitRequested();
    } else if (id == QLatin1String("show")) {
        if (m_window)
            m_window->present();
    }
}

void TrayController::setSummary(const QString& summary) { m_icon->setToolTip(summary.isEmpty() ? m_plainTooltip : summary); }

QString TrayController::summary() const { return m_icon->toolTip(); }

// The flag is written before the caller shows anything, so call this only when the message can
// really appear.
bool TrayController::takeFirstHide(LocalStorage& storage)
{
    if (storage.getItem(firstHideFlagKey()).value_or(QString()) == u"true")
        return false;
    storage.setItem(firstHideFlagKey(), QStringLiteral("true"));
    return true;
}

void TrayController::remindOnFirstHide(LocalStorage& storage)
{
    if (!m_window)
        return;
    // `storage` is captured by reference and must live as long as this connection, which ends with
    // the controller or the window.
    connect(m_window, &MainWindow::hiddenToTray, this, [this, &storage] {
        // Unsaid where the tray shows no messages: the next hide tries again.
        if (!m_icon->isVisible() || !QSystemTrayIcon::supportsMessages() || !takeFirstHide(storage))
            return;
        m_icon->showMessage(QStringLiteral("Corvane sigue en ejecución"),
                            QStringLiteral("Sigue en la bandeja del sistema, vigilando tus servicios. Para cerrarlo del todo, "
                                           "usa «Salir de Corvane» en su menú."),
                            QSystemTrayIcon::Information, 8000);
    });
}

void TrayController::showMessage(const QString& title, const QString& body, const QString& severity)
{
    if (!m_icon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    // "success", "info" and any unknown severity fall through to the information icon.
    const auto icon = severity == u"error"     ? QSystemTrayIcon::Critical
                      : severity == u"warning" ? QSystemTrayIcon::Warning
                                               : QSystemTrayIcon::Information;
    m_icon->showMessage(title, body, icon, 6000);
}

void TrayController::handleActivation(QSystemTrayIcon::ActivationReason reason)
{
    // Qt reports a left-button release as Trigger; the second click of a double click arrives as
    // DoubleClick, so a double click toggles twice. Right clicks (Context) and middle clicks do nothing.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    if (!m_window)
        return;
    if (m_window->isVisible())
        m_window->hide();
    else
        m_window->present();
}

} // namespace corvane
