#pragma once

class QWidget;

namespace zembora::startup_trace {

// Start-up phases on stderr, one line each ("[startup] <ms> <phase>"), when the environment variable
// ZEMBORA_STARTUP_TRACE is set: milliseconds since ZEMBORA_STARTUP_T0_NS (a CLOCK_MONOTONIC time in
// nanoseconds that a launcher sets just before it starts the process), else since the process started
// (to 10 ms). With ZEMBORA_STARTUP_TRACE=exit the application quits once the root view's first frame
// has been painted on screen; with ZEMBORA_STARTUP_TRACE=data it quits once a page has been painted with
// its first data (markNextPaint).
bool enabled();
void mark(const char *phase);
// Marks the paints of `root` and the first showing of its window.
void watchFirstFrame(QWidget *root);
// Marks `phase` at the next paint of `widget` in a shown window; once per run.
void markNextPaint(QWidget *widget, const char *phase);

} // namespace zembora::startup_trace
