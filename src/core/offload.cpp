#include "offload.h"

#include <atomic>

namespace corvane {

namespace {
std::atomic<QThreadPool*> g_pool{nullptr};
}

void setOffloadPool(QThreadPool* pool) { g_pool.store(pool); }

QThreadPool* offloadPool() { return g_pool.load(); }

} // namespace corvane
