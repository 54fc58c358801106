/*
 * Tracks one armed row and a set of running ones: begin() decides what a press does, end() clears
 * the row and reports the outcome.
 */
#include "rowactions.h"

#include "core/views/popups.h"

namespace corvane {

RowActions::RowActions(PopupHost* popups, QObject* parent) : QObject(parent), m_popups(popups) {}

void RowActions::disarm()
{
    if (std::exchange(m_armed, QString()).isEmpty())
        return;
    emit changed();
}

RowActions::Press RowActions::begin(const QString& id, bool confirm)
{
    if (id.isEmpty() || m_running.contains(id))
        return Press::Ignored;
    // Pressing another row while one is armed moves the question there.
    if (confirm && m_armed != id) {
        m_armed = id; // the first press only asks
        emit changed();
        return Press::Armed;
    }
    m_armed.clear();
    m_running.insert(id);
    emit changed();
    return Press::Started;
}

void RowActions::end(const QString& id, const std::optional<QString>& failure, const QString& successText,
                     const QString& successBody)
{
    // Removed before the signals, so a slot already sees the row as idle and can start it again.
    m_running.remove(id);
    emit changed();
    if (m_popups) {
        if (failure)
            m_popups->showToast({QStringLiteral("error"), QStringLiteral("Acción fallida"), *failure});
        else if (!successText.isEmpty())
            m_popups->showToast({QStringLiteral("success"), successText, successBody});
    }
    emit finished(id, !failure);
}

} // namespace corvane
