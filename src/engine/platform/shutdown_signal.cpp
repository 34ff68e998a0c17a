// The shutdown signals' handler: one store to a sig_atomic_t, nothing else.
#include "engine/platform/shutdown_signal.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace eng {

namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void noteShutdownSignal(int signal) {
  gSignal = signal;
}

}  // namespace

void installShutdownSignals() {
  struct sigaction action {};
  action.sa_handler = noteShutdownSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a write of the save in progress goes on; the loop checks the flag between
  // frames, and waits in it are short.
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool shutdownRequested() {
  return gSignal != 0;
}

int shutdownExitCode() {
  return gSignal == SIGINT ? 130 : 0;
}

void clearShutdownRequest() {
  gSignal = 0;
}

}  // namespace eng
