// Signals held back while a file is written. A file size limit raises
// SIGXFSZ, whose default is to end the program mid-write: held, the write
// fails with EFBIG instead, and the signal the write raised is taken back
// so that the failure is reported like a full disk.
#pragma once

#include <signal.h>

namespace pc::writer::detail {

class HeldSignals {
 public:
  enum Which {
    size_limit,  // SIGXFSZ alone: the ending signals still end the program (and remove a temporary file)
    all,         // every signal that can be held: a file overwritten where it is must be made whole first
  };
  explicit HeldSignals(Which which);
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
  bool size_signal_was_pending_ = false;
};

}  // namespace pc::writer::detail
