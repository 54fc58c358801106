// The notification-area icon and its two-entry menu; a left click toggles the main window.
#pragma once

#include "host/settings.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QMenu;

namespace corvane {

class LocalStorage;
class MainWindow;

class TrayController final : public QObject {
    Q_OBJECT
public:
    TrayController(const TraySettings& settings, const QIcon& icon, MainWindow* window, QObject* parent = nullptr);
    ~TrayController() override;

    // Shows the icon when the desktop has a notification area; false (and one log line) when it has none.
    bool install();

    void handleMenuEntry(const QString& id);
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // A desktop notification from the tray icon; nothing when the icon is not shown. `severity` is one of the
    // store's ("success", "error", "warning", "info").
    void showMessage(const QString& title, const QString& body, const QString& severity);
    // The tool tip: what the program sums up now; empty gives back the plain one.
    void setSummary(const QString& summary);
    QString summary() const;
    // The first time the window is closed into the tray, a message says that the program keeps running there;
    // once for good (the flag is kept in `storage`), and only where the tray can show it.
    void remindOnFirstHide(LocalStorage& storage);
    static QString firstHideFlagKey() { return QStringLiteral("corvane-has-seen-tray-notice"); }
    // True the first time ever, writing the flag; false once it is written.
    static bool takeFirstHide(LocalStorage& storage);

    QSystemTrayIcon* trayIcon() const { return m_icon; }
    QMenu* menu() const { return m_menu; }

signals:
    void quitRequested();

private:
    QPointer<MainWindow> m_window;
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    QString m_plainTooltip;
};

} // namespace corvane
