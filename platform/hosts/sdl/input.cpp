/*
 * Sorts each SDL event into machine input, a redraw or a hotkey for the caller. A key press either
 * pushes its key at once or leaves the character to the text event that follows, so events must be
 * handled in the order SDL delivers them. Mouse positions go from window to grid through the
 * letterbox, and follow_program_pointer maps the other way.
 */
#include "input.h"

#include "letterbox.h"
#include "pc/host.h"
#include "video.h"

namespace pc::sdl {
using namespace pc::hostlib;

HostAction Input::handle(const SDL_Event& event, double now) {
  switch (event.type) {
    case SDL_QUIT:
      closing_ = true;
      request_close();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closing_ = true;
        request_close();
        break;
      }
      // The release of a held button may go to another window once the focus is gone, so nothing
      // stays held on the strength of it.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) buttons_.clear();
      // Exposed, resized, restored, moved, focus: draw again.
      video_.redraw();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      video_.redraw();
      break;
    case SDL_KEYDOWN:
      return handle_key(event.key);
    case SDL_TEXTINPUT:
      handle_text(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      move_mouse(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handle_button(event.button, now);
      break;
    default:
      break;
  }
  return HostAction::none;
}

// The one place keys meet the key map.
HostAction Input::handle_key(const SDL_KeyboardEvent& key) {
  const KeyDecision decision = keyboard_.key_down(key.keysym);
  if (decision.has_key) {
    // Held keys repeat at the desktop's rate, which stands in for the
    // keyboard's typematic repeat.
    push_key(decision.key.character, decision.key.scan_code);
    ++keys_pushed_;
    return HostAction::none;
  }
  // A held hotkey acts on its first press only; the repeats are swallowed here, after typed keys
  // have had theirs.
  if (key.repeat) return HostAction::none;
  return decision.action;
}

void Input::handle_text(const char* utf8) {
  for (const DosKey& typed : keyboard_.text(utf8)) {
    push_key(typed.character, typed.scan_code);
    ++keys_pushed_;
  }
}

void Input::handle_button(const SDL_MouseButtonEvent& button, double now) {
  // The position goes first, so that the press counts where the click happened even if no motion
  // event came before it.
  move_mouse(button.x, button.y);
  unsigned bit = 0;
  if (button.button == SDL_BUTTON_LEFT) bit = 1;
  if (button.button == SDL_BUTTON_RIGHT) bit = 2;
  if (!bit) return;
  if (button.type == SDL_MOUSEBUTTONDOWN) buttons_.press(bit, now);
  else buttons_.release(bit, now);
}

void Input::move_mouse(int window_x, int window_y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(video_.window(), &width, &height);
  const MouseView now = mouse();
  const Point cell =
      window_to_grid({window_x, window_y}, letterbox(width, height), now.grid_width, now.grid_height);
  // Several window pixels can fall in one grid cell, and moves within it are not passed on.
  if (cell.x != now.x || cell.y != now.y) set_mouse_position(cell.x, cell.y);
}

// Without following, the next movement of the desktop's pointer would make
// the program's jump back.
void Input::follow_program_pointer() {
  const std::uint64_t warps = mouse_warp_generation();
  if (warps == seen_warps_) return;
  // Noted before the focus test: a warp made while the pointer is elsewhere is dropped, not
  // carried out when it comes back.
  seen_warps_ = warps;
  SDL_Window* window = video_.window();
  if (!window || SDL_GetMouseFocus() != window) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const MouseView pointer = mouse();
  const Point target = grid_to_window({pointer.x, pointer.y}, letterbox(width, height), pointer.grid_width,
                                      pointer.grid_height);
  SDL_WarpMouseInWindow(window, target.x, target.y);
}

}  // namespace pc::sdl
