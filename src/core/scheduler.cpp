/*
 * Moves and cancels the handle of a scheduled call; a move empties its source, so destroying the
 * source cancels nothing.
 */
#include "scheduler.h"

namespace corvane {

ScheduledCall::ScheduledCall(ScheduledCall&& other) noexcept
    : m_scheduler(std::exchange(other.m_scheduler, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

ScheduledCall& ScheduledCall::operator=(ScheduledCall&& other) noexcept
{
    if (this != &other) {
        // Cancelled before the overwrite, or the old call would still run with no id left here to
        // stop it.
        cancel();
        m_scheduler = std::exchange(other.m_scheduler, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ScheduledCall::cancel()
{
    if (m_scheduler && m_id)
        m_scheduler->cancel(m_id);
    m_scheduler = nullptr;
    m_id = 0;
}

bool ScheduledCall::isPending() const
{
    return m_scheduler && m_id && m_scheduler->isPending(m_id);
}

} // namespace corvane
