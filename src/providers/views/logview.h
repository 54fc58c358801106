// The one log viewer of every provider page: a painted list of one-line rows (only the rows in sight are drawn,
// so ten thousand lines cost one frame), error and warning lines marked, a filter, "jump to the first error",
// line selection with the mouse or the keyboard and copy. A log that grows at its end keeps the reader's place,
// or follows the end while the reader is there.
#pragma once

#include "providers/kit/logtext.h"

#include <QAbstractScrollArea>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace corvane {

class Button;

class LogView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    // New lines: those that extend the held ones are added at the end (following it when the view was at the end);
    // any other list replaces them, at the top.
    void setLines(const QList<logtext::Line>& lines);
    const QList<logtext::Line>& lines() const { return m_lines; }
    void setFilter(const QString& text);
    // Rows shown (after the filter).
    int shownCount() const { return int(m_rows.size()); }
    int errorCount() const { return m_errors; }

    void scrollToEnd();
    // Scrolls to the first error row shown and selects it; false without one.
    bool jumpToFirstError();
    // The first and last row in sight (positions among the rows shown).
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    bool atEnd() const;

    void selectAll();
    void selectRows(int from, int to);
    QString selectedText() const; // every shown line when nothing is selected
    void copy() const;

    int rowHeight() const { return m_rowHeight; }

signals:
    void linesChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void refilter(bool keepEnd);
    void updateScrollBars();
    int rowAt(int y) const;
    void ensureVisible(int row);

    QList<logtext::Line> m_lines;
    QList<int> m_rows; // indices into m_lines that pass the filter
    QString m_filter;
    int m_errors = 0;
    int m_rowHeight = 18;
    int m_charWidth = 7;
    int m_timeWidth = 0;
    qsizetype m_longest = 0; // characters of the longest line shown
    int m_anchor = -1;
    int m_cursor = -1;
};

// A log with its bar: the count of lines ("900 líneas · 3 errores"), a filter box, "Primer error", "Copiar"; and in
// place of the lines, a state when there are none ("Cargando…", an empty text, a failure).
class LogPanel final : public QWidget {
    Q_OBJECT
public:
    explicit LogPanel(QWidget* parent = nullptr);

    LogView* view() const { return m_view; }
    QLineEdit* filterBox() const { return m_filter; }
    Button* firstErrorButton() const { return m_firstError; }
    // Lines and, when `atEndIfFailed` and the log holds an error, opened at its end (a failed build's cause is last).
    void setLines(const QList<logtext::Line>& lines, bool openAtEnd = false);
    // Shown instead of the lines while it is not empty (loading, nothing logged, a failure).
    void setState(const QString& text, bool failure = false);
    QString stateText() const;
    QString countText() const;
    // A short word after the count ("en vivo" while a stream is open).
    void setLiveNote(const QString& note);

private:
    void syncBar();
    void applyState();

    LogView* m_view;
    QLineEdit* m_filter;
    QLabel* m_count;
    QLabel* m_live;
    Button* m_firstError;
    Button* m_copy;
    QLabel* m_state;
    QString m_stateText;
    bool m_stateFailure = false;
    bool m_opened = false;
};

} // namespace corvane
