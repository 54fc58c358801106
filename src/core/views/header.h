// The 64 px page header: breadcrumb, the command palette's trigger, the notifications bell and the avatar.
#pragma once

#include "uicontext.h"

#include <QWidget>

namespace corvane {

class Button;
class DotWidget;

class PageHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    PageHeader(UiContext& ui, const QString& viewId, QWidget* parent = nullptr);

    bool bellDotShown() const;
    Button* paletteTrigger() const { return m_trigger; }

signals:
    void paletteRequested();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Button* m_trigger;
    DotWidget* m_bellDot;
};

// Stands in for the command palette until it exists: a search field in a panel that Escape or a click outside
// closes.
class PalettePanel final : public QWidget {
    Q_OBJECT
public:
    explicit PalettePanel(QWidget* window);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QWidget* m_card;
};

} // namespace corvane
