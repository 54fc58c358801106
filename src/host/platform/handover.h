// `corvane status` and `corvane --headless` run in the widget-free program beside this one, started before any
// QApplication exists (so no display and no widget library is touched).
#pragma once

namespace corvane {

// The arguments name one of the two entries the headless program serves.
bool wantsHeadless(int argc, char** argv);

// Replaces this process with `corvane-headless` from the same folder, the arguments passed through as they came
// (no shell). Returns only when that failed: the exit code to end with (2, "could not tell").
int handOverToHeadless(int argc, char** argv);

} // namespace corvane
