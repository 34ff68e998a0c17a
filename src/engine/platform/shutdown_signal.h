// A clean way out on SIGTERM, SIGINT and SIGHUP: the signal only asks, the frame loop quits.
#pragma once

namespace eng {

// Installs handlers for SIGTERM, SIGINT and SIGHUP that do nothing but note the signal, so the
// frame loop ends at its next frame and the run leaves the way it always does (the store
// flushed, the dumps written, no temporaries left). Call once, early; safe to call again.
void installShutdownSignals();

// True once one of those signals arrived. Async-signal-safe to read; cheap enough per frame.
bool shutdownRequested();

// The exit status for a run that a signal ended: 130 for SIGINT (as a shell reports Ctrl+C),
// 0 for SIGTERM and SIGHUP (asked to stop, stopped cleanly); 0 when no signal came.
int shutdownExitCode();

// Forgets a signal that came (tests run several loops in one process).
void clearShutdownRequest();

}  // namespace eng
