// The 64 px page header: breadcrumb, the command palette's trigger, the notifications bell and the avatar.
#pragma once

#include "ui/button.h"
#include "ui/uicontext.h"

#include "core/palette.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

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
    // The row Enter chooses (the first after each search); the arrow keys move it, wrapping at the ends.
    int selectedRow() const { return m_selected; }
    void select(int row);
    bool isHighlighted(int row) const;
    // The result list's height as shown: its rows' height, up to 360, beyond which it scrolls.
    int listHeight() const;

signals:
    void closed(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static ButtonLook rowLook(bool selected);
    void refresh();
    void close();
    void showSelection();
    QList<Button*> rows() const;

    UiContext& m_ui;
    QWidget* m_card;
    QLineEdit* m_input;
    QWidget* m_clear;
    QVBoxLayout* m_rows;
    QScrollArea* m_scroll;
    QLabel* m_message;
    QList<PaletteResult> m_results;
    int m_selected = -1;
    // Each provider's list in use while the palette is open, with its entries derived once per data version.
    struct Source {
        std::unique_ptr<QueryHandle> handle;
        std::function<QList<PaletteItem>(const QueryState&)> items;
        QString key;
    };
    std::vector<Source> m_sources;
    PaletteIndex m_index;
    bool m_closing = false;
};


// Opens and closes the one command palette of a window and keeps its text across openings.
class PaletteLauncher final : public QObject {
    Q_OBJECT
public:
    PaletteLauncher(UiContext& ui, QObject* parent);
    // Opens the palette over `window`, or closes it when open.
    void toggle(QWidget* window);
    CommandPalette* palette() const { return m_palette; }

private:
    UiContext& m_ui;
    QPointer<CommandPalette> m_palette;
    QString m_text; // survives closing and reopening
};

// The palette's shortcut as this platform writes it: "Ctrl+K", "⌘K" on macOS.
QString paletteShortcutHint();

class PageHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    PageHeader(UiContext& ui, const QString& viewId, QWidget* parent = nullptr);

    bool bellDotShown() const;
    Button* paletteTrigger() const { return m_trigger; }
    QString shortcutHintText() const;

    // Opens the palette, or closes it when open: the shell's one when the header sits in a shell (whose Ctrl+K
    // opens it from every view), else a palette of its own.
    void togglePalette();
    CommandPalette* palette() const;


protected:
    void paintEvent(QPaintEvent*) override;

private:
    UiContext& m_ui;
    Button* m_trigger;
    QLabel* m_hint;
    PaletteLauncher* launcher() const;
    void buildBreadcrumb(QHBoxLayout* row, const QString& viewId);
    void buildSearch(QHBoxLayout* row);
    void buildActions(QHBoxLayout* row);

    DotWidget* m_bellDot;
    PaletteLauncher* m_ownPalette;
};

} // namespace corvane
