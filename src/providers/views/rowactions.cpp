/*
 * Keeps at most one armed row and a set of running rows, keyed by id, and paints the word a row
 * shows. A press goes through begin(), which ignores, arms or starts it; end() later takes the row
 * out, reports the outcome and emits finished. Each state change is made before changed is
 * emitted, so listeners read the new state.
 */
#include "rowactions.h"

#include "ui/popups.h"
#include "ui/theme.h"

#include <QPainter>

namespace corvane {

RowActions::RowActions(PopupHost* popups, QObject* parent) : QObject(parent), m_popups(popups) {}

void RowActions::disarm()
{
    if (std::exchange(m_armed, QString()).isEmpty())
        return;
    emit changed();
}

QString RowActions::wordOf(const QString& id) const
{
    if (isRunning(id))
        return pendingText(id);
    return isArmed(id) ? QStringLiteral("Confirm?") : QString();
}

namespace {
QFont wordFont() { return theme::sans(11, QFont::DemiBold); }
} // namespace

int RowActions::wordPillWidth(const QString& pending)
{
    const QFontMetrics fm(wordFont());
    // The wider text decides: 52 and 40 pixels give 52 + 18 = 70.
    return std::max(fm.horizontalAdvance(QStringLiteral("Confirm?")), fm.horizontalAdvance(pending)) + 18;
}

void RowActions::paintWordPill(QPainter& p, const QRectF& pill, const QString& word, QRgb colour)
{
    p.save();
    p.setPen(QPen(theme::alpha(colour, 0.25), 1));
    p.setBrush(theme::alpha(colour, 0.12));
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.setFont(wordFont());
    p.setPen(QColor::fromRgb(colour));
    p.drawText(pill, Qt::AlignCenter, word);
    p.restore();
}

RowActions::Press RowActions::begin(const QString& id, bool confirm, const ActionWords& words)
{
    if (id.isEmpty() || m_running.contains(id))
        return Press::Ignored;
    // Pressing another row moves the question there; a second press on the armed row falls through
    // and starts.
    if (confirm && m_armed != id) {
        m_armed = id; // the first press only asks
        emit changed();
        return Press::Armed;
    }
    m_armed.clear();
    m_running.insert(id, words);
    emit changed();
    return Press::Started;
}

void RowActions::end(const QString& id, const std::optional<QString>& failure)
{
    const ActionWords words = m_running.take(id);
    emit changed();
    announceOutcome(m_popups, words, failure);
    emit finished(id, !failure);
}

} // namespace corvane
