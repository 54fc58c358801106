// The production Scheduler: one single-shot Qt timer per scheduled call.
#pragma once

#include "scheduler.h"

#include <QHash>
#include <QObject>

class QTimer;

namespace corvane {

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    quint64 post(qint64 delayMs, std::function<void()> fn) override;
    void cancel(quint64 id) override;
    bool isPending(quint64 id) const override;

private:
    QHash<quint64, QTimer*> m_timers;
    quint64 m_nextId = 1;
};

} // namespace corvane
