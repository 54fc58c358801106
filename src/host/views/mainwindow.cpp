/*
 * Builds the frame around one content widget and turns Qt's show, hide, close and state events
 * into two signals. Hiding on close reaches hideEvent first, so visibilityChanged(false) comes
 * before hiddenToTray.
 */
#include "mainwindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace corvane {

MainWindow::MainWindow(const WindowSettings& settings, QWidget* parent) : QWidget(parent)
{
    setObjectName(settings.label);
    setWindowTitle(settings.title);
    setMinimumSize(settings.minimumSize);
    setMaximumSize(settings.maximumSize);
    resize(settings.initialSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::setContent(QWidget* content)
{
    // The layout gives up the item but not the widget, so both are deleted. The old content dies
    // at once: never pass the current widget again.
    while (auto* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout()->addWidget(content);
}

void MainWindow::present()
{
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_hideOnClose) {
        event->ignore();
        hide();
        emit hiddenToTray();
        return;
    }
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit visibilityChanged(!isMinimized());
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}

} // namespace corvane

namespace corvane {

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A minimised window still counts as visible to Qt. Maximising also reports true again, so
    // receivers must accept repeats.
    if (event->type() == QEvent::WindowStateChange && isVisible())
        emit visibilityChanged(!isMinimized());
}

} // namespace corvane
