// The 64 px page header: breadcrumb, the command palette's trigger, the notifications bell and the avatar.
#pragma once

#include "uicontext.h"

#include "core/palette.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class Button;
class CommandPalette;
class DotWidget;
class QueryHandle;

// The command palette over the window: a search line and up to twelve results from the views and four cached
// lists. Escape, Ctrl+K or a click on the backdrop closes it.
class CommandPalette final : public QWidget {
    Q_OBJECT
public:
    CommandPalette(UiContext& ui, QWidget* window, const QString& text);
    ~CommandPalette() override;

    QLineEdit* input() const { return m_input; }
    QStringList resultTitles() const;
    QString message() const; // the text shown instead of results, if any
    void choose(int row);

signals:
    void closed(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void close();

    UiContext& m_ui;
    QWidget* m_card;
    QLineEdit* m_input;
    QWidget* m_clear;
    QVBoxLayout* m_rows;
    QScrollArea* m_scroll;
    QLabel* m_message;
    QList<PaletteResult> m_results;
    // Each provider's list in use while the palette is open, with its entries derived once per data version.
    struct Source {
        std::unique_ptr<QueryHandle> handle;
        std::function<QList<PaletteItem>(const QueryState&)> items;
        quint64 version = 0;
        QList<PaletteItem> entries;
    };
    std::vector<Source> m_sources;
    bool m_closing = false;
};


class PageHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    PageHeader(UiContext& ui, const QString& viewId, QWidget* parent = nullptr);

    bool bellDotShown() const;
    Button* paletteTrigger() const { return m_trigger; }

    // Opens the palette, or closes it when open (Ctrl+K toggles).
    void togglePalette();
    CommandPalette* palette() const { return m_palette; }


protected:
    void paintEvent(QPaintEvent*) override;

private:
    UiContext& m_ui;
    Button* m_trigger;
    DotWidget* m_bellDot;
    QPointer<CommandPalette> m_palette;
    QString m_paletteText; // survives closing and reopening
};

} // namespace corvane
