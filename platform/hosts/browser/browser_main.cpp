// The page's entry for every program in a browser tab. The page calls the
// functions below between the program's yields.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browser_host.h"
#include "command_line.h"
#include "pc/host.h"
#include "pc/program.h"
#include "screen_image.h"

namespace {

pc::browser::BrowserHost* page_host = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pc_program_name() { return program_info.name; }

// The key the program gets, as character | scan code << 8; -1 for none.
EMSCRIPTEN_KEEPALIVE int pc_key_down(const char* code, const char* key, unsigned modifiers) {
  if (!page_host) return -1;
  const std::optional<pc::hostlib::DosKey> dos = page_host->key_down(code, key, modifiers);
  return dos ? dos->character | dos->scan_code << 8 : -1;
}

EMSCRIPTEN_KEEPALIVE int pc_type_text(const char* text) { return page_host ? page_host->type_text(text) : 0; }

// The program is reading a typed word (a file name).
EMSCRIPTEN_KEEPALIVE int pc_reading_word() { return pc::reading_word() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void pc_pointer_move(double x, double y, double width, double height, int relative) {
  if (page_host) page_host->pointer_move(x, y, width, height, relative != 0);
}

EMSCRIPTEN_KEEPALIVE void pc_pointer_button(unsigned bit, int down) {
  if (page_host) page_host->pointer_button(bit, down != 0);
}

EMSCRIPTEN_KEEPALIVE void pc_focus_lost() {
  if (page_host) page_host->focus_lost();
}

EMSCRIPTEN_KEEPALIVE void pc_present() {
  if (page_host) page_host->present();
}

// The screen at its own size as RGBA bytes; its size in the two ints.
EMSCRIPTEN_KEEPALIVE const void* pc_screenshot(int* width, int* height) {
  if (!page_host) return nullptr;
  return page_host->screenshot(*width, *height).data();
}

EMSCRIPTEN_KEEPALIVE void pc_grant_polls(long count) {
  if (page_host) page_host->grant_polls(count);
}

EMSCRIPTEN_KEEPALIVE long pc_polls_run() { return page_host ? page_host->polls_run() : 0; }

// 0 running, 1 waiting for a key, 2 waiting for polls to be granted, 3 ended.
EMSCRIPTEN_KEEPALIVE int pc_state() { return page_host ? static_cast<int>(page_host->state()) : 0; }

EMSCRIPTEN_KEEPALIVE int pc_default_pace() { return program_info.default_polls_per_second; }

// Whether the last frame drew the mouse arrow, and where (its top left).
EMSCRIPTEN_KEEPALIVE int pc_shown_arrow(int* left, int* top) {
  return page_host && page_host->shown_arrow(*left, *top) ? 1 : 0;
}

// Where the emulated mouse is, in the mode's pixels (text mode: 640 x 200).
EMSCRIPTEN_KEEPALIVE void pc_mouse_position(int* x, int* y) {
  const pc::MouseView mouse = pc::mouse();
  *x = mouse.x;
  *y = mouse.y;
}

EMSCRIPTEN_KEEPALIVE unsigned pc_speaker_frequency() { return pc::speaker_frequency(); }

// The text screen's lines as UTF-8, trailing blanks trimmed, as the headless
// host dumps them; empty in graphics modes.
EMSCRIPTEN_KEEPALIVE const char* pc_screen_text() {
  static std::string text;
  const pc::ScreenView view = pc::screen();
  text = view.kind == pc::ScreenKind::Text ? pc::hostlib::screen_text(view) : std::string();
  return text.c_str();
}

}  // extern "C"

namespace {

// The page's settings (its address's query, such as ?adapter=cga&pace=400)
// as the window's command line: "--adapter", "cga", "--pace", "400".
EM_JS(char*, page_settings, (), {
  const text = PCPAGE.settings().join('\n');
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(void, page_refuse_settings, (const char* text), { PCPAGE.refuseSettings(UTF8ToString(text)); });

pc::hostlib::HostOptions page_options() {
  char* settings = page_settings();
  std::vector<std::string> words{"page"};
  for (std::string rest = settings; !rest.empty();) {
    const auto end = rest.find('\n');
    words.push_back(rest.substr(0, end));
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
  }
  std::free(settings);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  const pc::hostlib::CommandLine line = pc::hostlib::parse_command_line(
      program_info, program_usage, pc::hostlib::HostKind::Window, static_cast<int>(argv.size()), argv.data());
  if (line.action == pc::hostlib::CommandLine::Action::Run) return line.options;
  // Help and version have no place in a page; a setting it cannot use is
  // said beside the canvas, and the program runs as it would by default.
  if (line.action == pc::hostlib::CommandLine::Action::Refuse) page_refuse_settings(line.text.c_str());
  return pc::hostlib::HostOptions::defaults(program_info);
}

}  // namespace

// The page has mounted the program's directory and made it current.
int main() {
  // Emscripten's C library starts with a umask of 0777, under which a file
  // the program saves would have no permissions at all and could not be
  // read back: the usual 022 of a login.
  umask(022);
  const bool virtual_clock = EM_ASM_INT({ return PCPAGE.virtualClock ? 1 : 0; }) != 0;
  const pc::hostlib::HostOptions options = page_options();
  static pc::browser::BrowserHost host(options, virtual_clock);
  page_host = &host;
  host.show_pace();
  pc::attach_host(&host, options.mouse_present);
  pc::set_adapter(options.adapter);
  return pc::run_program();
}
