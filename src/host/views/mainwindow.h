// The one main window, labelled "main". Closing it only hides it while the program lives in the tray.
#pragma once

#include "host/settings.h"

#include <QWidget>

namespace corvane {

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const WindowSettings& settings, QWidget* parent = nullptr);

    void setContent(QWidget* content);
    // Off when there is no tray to come back from: closing then ends the program.
    void setHideOnClose(bool hide) { m_hideOnClose = hide; }
    bool hideOnClose() const { return m_hideOnClose; }

    // Shows the window, raises it and gives it keyboard focus.
    void present();

signals:
    // Shown and not minimised, or not: what "the page is visible" means for background work.
    void visibilityChanged(bool visible);
    // Closed by the person while a tray holds the program: the window only went out of sight.
    void hiddenToTray();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_hideOnClose = true;
};

} // namespace corvane
