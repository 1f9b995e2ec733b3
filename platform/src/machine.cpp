// The machine object, power-on reset, and what hosts read back out.
#include "machine.h"

#include "pc/console.h"

namespace pc {
namespace detail {

Machine machine;

namespace {

// pc::exit and a close request unwind the program's stack to
// run_program() as this, so that the program's destructors run.
struct ProgramEnd {
  int status;
};

}  // namespace

void end_program(int status) { throw ProgramEnd{status}; }

void poll_host() {
  if (machine.host) machine.host->poll();
  if (machine.mode.bios_mode == 0x13) count_change();  // video memory may have changed
  if (machine.close_requested) end_program(0);
}

void poll_mouse_host() {
  if (machine.host) machine.host->mouse_poll();
  if (machine.close_requested) end_program(0);
}

void wait_for_key() {
  while (machine.keys.empty()) {
    if (machine.close_requested) end_program(0);
    if (!machine.host) end_program(0);  // nobody could ever type
    machine.host->wait_for_input();
  }
}

int run_entry(const std::function<int()>& entry) {
  int status = 0;
  try {
    status = entry();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  if (machine.speaker_hz != 0 && machine.host) machine.host->speaker(0);
  machine.speaker_hz = 0;
  if (machine.host) machine.host->shutdown(status);
  return status;
}

}  // namespace detail

using detail::machine;

void attach_host(Host* host, bool mouse_present) {
  machine.host = host;
  machine.adapter = Adapter::VGA;
  machine.keys.clear();
  machine.close_requested = false;
  machine.speaker_hz = 0;
  machine.rand_seed = 1;
  machine.graphics = detail::Graphics{};
  machine.mouse = detail::Mouse{};
  machine.mouse.present = mouse_present;
  machine.console_stream.reset();
  machine.changes = detail::ChangeMap{};
  detail::set_video_mode(*detail::find_bios_mode(0x03));
  machine.mouse.x = 320;
  machine.mouse.y = 100;
}

Host* current_host() { return machine.host; }

void set_adapter(Adapter adapter) { machine.adapter = adapter; }
Adapter adapter() { return machine.adapter; }

void request_close() { machine.close_requested = true; }

bool key_available() { return !machine.keys.empty(); }

bool reading_word() { return machine.reading_word; }

std::uint64_t screen_generation() { return machine.generation; }

unsigned speaker_frequency() { return machine.speaker_hz; }

int run_program(const std::function<int()>& entry) { return detail::run_entry(entry); }

}  // namespace pc
