#pragma once

class QWidget;

namespace zembora::startup_trace {

// Start-up phases on stderr, one line each ("[startup] <ms> <phase>"), when the environment variable
// ZEMBORA_STARTUP_TRACE is set: milliseconds since ZEMBORA_STARTUP_T0_NS (a CLOCK_MONOTONIC time in
// nanoseconds that a launcher sets just before it starts the process), else since the process started
// (to 10 ms). With ZEMBORA_STARTUP_TRACE=exit the application quits once the root view's first frame
// has been painted on screen.
bool enabled();
void mark(const char *phase);
// Marks the paints of `root` and the first showing of its window.
void watchFirstFrame(QWidget *root);

} // namespace zembora::startup_trace
