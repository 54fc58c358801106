// The process's resident memory, for the start-up probe and the benchmarks.
#pragma once

namespace corvane {

// Kilobytes resident now (VmRSS); -1 where the system does not say.
long long residentKb();

} // namespace corvane
