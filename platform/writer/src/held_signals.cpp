#include "held_signals.h"

#include <pthread.h>

#include <ctime>
#include <initializer_list>

namespace pc::writer::detail {

HeldSignals::HeldSignals(Which which) {
  sigset_t held;
  if (which == all) {
    sigfillset(&held);
    // What a fault raises cannot wait: holding it would only hide a crash.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&held, fault);
  } else {
    sigemptyset(&held);
    sigaddset(&held, SIGXFSZ);
  }
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  size_signal_was_pending_ = sigismember(&pending, SIGXFSZ) == 1;
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

HeldSignals::~HeldSignals() {
#ifndef __EMSCRIPTEN__
  // The limit's signal was the write's answer, already given as EFBIG.
  sigset_t pending;
  sigemptyset(&pending);
  if (!size_signal_was_pending_ && sigismember(&before_, SIGXFSZ) != 1 && sigpending(&pending) == 0 &&
      sigismember(&pending, SIGXFSZ) == 1) {
    sigset_t size_signal;
    sigemptyset(&size_signal);
    sigaddset(&size_signal, SIGXFSZ);
    const struct timespec now {};
    sigtimedwait(&size_signal, nullptr, &now);
  }
#endif
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace pc::writer::detail
