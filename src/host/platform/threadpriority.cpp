#include "threadpriority.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvane {

#ifndef _WIN32
namespace {
// A tenth of the window's share when both want the same core, and never less than that on a machine busy elsewhere.
constexpr int kBehindWindow = 10;
} // namespace
#endif

void runBehindWindow()
{
    thread_local bool lowered = false;
    if (std::exchange(lowered, true))
        return;
#ifdef _WIN32
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
    // On Linux a thread's niceness is its own: this leaves the window's thread and the rest of the process as they were.
    const auto self = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, self, ::getpriority(PRIO_PROCESS, self) + kBehindWindow);
#endif
}

} // namespace corvane
