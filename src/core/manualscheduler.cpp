#include "manualscheduler.h"

namespace corvane {

quint64 ManualScheduler::post(qint64 delayMs, std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    const qint64 due = m_now + std::max<qint64>(0, delayMs);
    m_queue.emplace(Key{due, id}, std::move(fn));
    m_dueById.emplace(id, due);
    return id;
}

void ManualScheduler::cancel(quint64 id)
{
    const auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_queue.erase(Key{it->second, id});
    m_dueById.erase(it);
}

bool ManualScheduler::isPending(quint64 id) const
{
    return m_dueById.contains(id);
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(0, ms);
    while (runNext(target)) {
    }
    m_now = target;
}

bool ManualScheduler::runNext(qint64 untilMs)
{
    if (m_queue.empty() || m_queue.begin()->first.first > untilMs)
        return false;
    auto node = m_queue.extract(m_queue.begin());
    m_dueById.erase(node.key().second);
    m_now = std::max(m_now, node.key().first);
    node.mapped()();
    return true;
}

} // namespace corvane
