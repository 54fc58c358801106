#include "threadpriority.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvane {

#if defined(__linux__)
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
#if defined(_WIN32)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(__linux__)
    // On Linux a thread's niceness is its own: this leaves the window's thread and the rest of the process as they were.
    const auto self = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, self, ::getpriority(PRIO_PROCESS, self) + kBehindWindow);
#else
    // Elsewhere a niceness names the whole process; the window's thread keeps its share without it.
#endif
}

} // namespace corvane
