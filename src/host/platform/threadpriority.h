// Background threads give way to the window's thread: on a busy machine a frame never waits behind a parse, the
// stored copy or the event log, which only finish a little later.
#pragma once

namespace corvane {

// Lowers the calling thread's priority below the window's, once per thread (later calls cost nothing). Call it
// from work that runs on a pool or a thread of its own, never on the window's thread.
void runBehindWindow();

} // namespace corvane
