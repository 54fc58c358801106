#include "ui/list/elision.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {
thread_local ElidedTexts* t_recorder = nullptr;
} // namespace

QString elidedText(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

void drawElided(QPainter& p, const QRect& rect, int flags, const QString& text)
{
    const QString shown = elidedText(p.fontMetrics(), text, rect.width());
    if (shown != text)
        ElidedTexts::note(rect, text);
    p.drawText(rect, flags, shown);
}

void drawElided(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
                Qt::Alignment align)
{
    p.setFont(font);
    p.setPen(colour);
    drawElided(p, cell, int(align), text);
}

ElidedTexts::Recording::Recording(ElidedTexts& into, QPoint origin)
    : m_outer(t_recorder)
{
    into.m_cuts.clear();
    into.m_origin = origin;
    t_recorder = &into;
}

ElidedTexts::Recording::~Recording() { t_recorder = m_outer; }

void ElidedTexts::note(const QRect& rect, const QString& text)
{
    if (t_recorder)
        t_recorder->m_cuts.append({rect.translated(-t_recorder->m_origin), text});
}

QString ElidedTexts::textAt(QPoint at) const
{
    for (const Cut& c : m_cuts)
        if (c.rect.contains(at))
            return c.text;
    return {};
}

} // namespace corvane
