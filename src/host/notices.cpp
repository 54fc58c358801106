/*
 * Queues a notice once per key; takeAll() empties the queue but not m_seen.
 */
#include "notices.h"

namespace corvane {

bool NoticeBoard::post(Notice notice)
{
    {
        const QMutexLocker lock(&m_lock);
        if (m_seen.contains(notice.key))
            return false;
        m_seen.insert(notice.key);
        m_waiting.append(std::move(notice));
    }
    // Emitted unlocked: a directly connected slot may call takeAll(), which takes the same
    // non-recursive mutex.
    emit posted();
    return true;
}

QList<Notice> NoticeBoard::takeAll()
{
    const QMutexLocker lock(&m_lock);
    return std::exchange(m_waiting, {});
}

} // namespace corvane
