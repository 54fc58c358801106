// Text cut to the width it has, with an ellipsis; a painted list remembers what it cut so that hovering the
// cell shows the whole text in a tooltip.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace corvane {

// `text` as it fits `width` pixels (all of it, or its start and "…").
QString elidedText(const QFontMetrics& metrics, const QString& text, int width);

// Draws `text` in `rect` with the painter's font, cut to the rect's width.
void drawElided(QPainter& p, const QRect& rect, int flags, const QString& text);
// The same with its own font and colour, vertically centred by default.
void drawElided(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// The texts cut while one row was painted, where they stood relative to the row's top left corner.
class ElidedTexts {
public:
    struct Cut {
        QRect rect;
        QString text;
    };
    // Collects every cut made on this thread while it lives (rows paint one at a time).
    class Recording {
    public:
        Recording(ElidedTexts& into, QPoint origin);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        ElidedTexts* m_outer;
    };

    void clear() { m_cuts.clear(); }
    // The whole text cut at `at` (relative to the row), or none.
    QString textAt(QPoint at) const;
    const QList<Cut>& cuts() const { return m_cuts; }
    static void note(const QRect& rect, const QString& text);

private:
    friend class Recording;
    QList<Cut> m_cuts;
    QPoint m_origin;
};

} // namespace corvane
