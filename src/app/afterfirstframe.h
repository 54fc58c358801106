// Work the first frame does not show waits until the window has painted it, so none of it stands on the way
// there.
#pragma once

#include "core/scheduler.h"

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace corvane {

// Runs its steps once, in the order given, on the turn after the first paint inside `window` that `shown`
// accepts (the root view past its spinner). A window that is not on screen when the event loop first turns
// (started in the tray) paints nothing: the steps run then. One that stays unpainted anyway (minimised, on
// another desktop) gets them after `graceMs` on the scheduler, so the work is late, never lost.
class AfterFirstFrame final : public QObject {
public:
    static constexpr qint64 kGraceMs = 2000;

    AfterFirstFrame(QWidget* window, std::function<bool()> shown, Scheduler& scheduler,
                    qint64 graceMs = kGraceMs);

    // Runs `step` with the others once the frame is painted; at once when that has happened already.
    void then(std::function<void()> step);
    bool passed() const { return m_passed; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pass();

    QWidget* m_window;
    std::function<bool()> m_shown;
    std::vector<std::function<void()>> m_steps;
    ScheduledCall m_grace;
    bool m_painted = false;
    bool m_passed = false;
};

} // namespace corvane
