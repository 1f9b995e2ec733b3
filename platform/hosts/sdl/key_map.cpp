#include "key_map.h"

#include "pc/font.h"

namespace pc::sdl {
namespace {

// The US keyboard's scan codes, the numbers the BIOS reported in the high
// byte of a key: set 1 "make" codes of the XT keyboard.
struct ScanEntry {
  SDL_Scancode scancode;
  int bios;
};
constexpr ScanEntry kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},          {SDL_SCANCODE_4, 5},          {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},          {SDL_SCANCODE_7, 8},          {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},         {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_W, 17},         {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},         {SDL_SCANCODE_T, 20},         {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},         {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},         {SDL_SCANCODE_F, 33},         {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},         {SDL_SCANCODE_J, 36},         {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},         {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_C, 46},         {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},         {SDL_SCANCODE_N, 49},         {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_PERIOD, 52},    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_SPACE, 57},   {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_PLUS, 78},   {SDL_SCANCODE_KP_ENTER, 28},  {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
};

// Keys that the BIOS reported as a zero character and a scan code, with the
// codes it gave alone and with Shift, Ctrl and Alt held (0: same as alone).
struct ExtendedEntry {
  SDL_Scancode scancode;
  int plain, shifted, control, alt;
};
constexpr ExtendedEntry kExtendedTable[] = {
    {SDL_SCANCODE_UP, 72, 0, 141, 152},       {SDL_SCANCODE_DOWN, 80, 0, 145, 160},
    {SDL_SCANCODE_LEFT, 75, 0, 115, 155},     {SDL_SCANCODE_RIGHT, 77, 0, 116, 157},
    {SDL_SCANCODE_HOME, 71, 0, 119, 151},     {SDL_SCANCODE_END, 79, 0, 117, 159},
    {SDL_SCANCODE_PAGEUP, 73, 0, 132, 153},   {SDL_SCANCODE_PAGEDOWN, 81, 0, 118, 161},
    {SDL_SCANCODE_INSERT, 82, 0, 146, 162},   {SDL_SCANCODE_DELETE, 83, 0, 147, 163},
    {SDL_SCANCODE_F1, 59, 84, 94, 104},       {SDL_SCANCODE_F2, 60, 85, 95, 105},
    {SDL_SCANCODE_F3, 61, 86, 96, 106},       {SDL_SCANCODE_F4, 62, 87, 97, 107},
    {SDL_SCANCODE_F5, 63, 88, 98, 108},       {SDL_SCANCODE_F6, 64, 89, 99, 109},
    {SDL_SCANCODE_F7, 65, 90, 100, 110},      {SDL_SCANCODE_F8, 66, 91, 101, 111},
    {SDL_SCANCODE_F9, 67, 92, 102, 112},      {SDL_SCANCODE_F10, 68, 93, 103, 113},
    {SDL_SCANCODE_F11, 133, 135, 137, 139},   {SDL_SCANCODE_F12, 134, 136, 138, 140},
};

// The keypad with Num Lock off is the cursor block of the old keyboard.
struct KeypadEntry {
  SDL_Scancode keypad, cursor;
};
constexpr KeypadEntry kKeypadTable[] = {
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},       {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},     {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},     {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},   {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},   {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
};

const ExtendedEntry* find_extended(SDL_Scancode scancode) {
  for (const auto& entry : kExtendedTable) {
    if (entry.scancode == scancode) return &entry;
  }
  return nullptr;
}

}  // namespace

int bios_scan_code(SDL_Scancode scancode) {
  for (const auto& entry : kScanTable) {
    if (entry.scancode == scancode) return entry.bios;
  }
  if (const auto* extended = find_extended(scancode)) return extended->plain;
  return 0;
}

KeyDecision decide_key(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT;
  const bool control = modifiers & KMOD_CTRL;
  // Only the left Alt: the right one is AltGr on many layouts and types
  // characters, which arrive as text.
  const bool alt = modifiers & KMOD_LALT;
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;

  KeyDecision decision;
  if ((alt && enter) || (scancode == SDL_SCANCODE_F11 && !control)) {
    decision.action = HostAction::toggle_fullscreen;
  } else if (scancode == SDL_SCANCODE_PRINTSCREEN || (control && scancode == SDL_SCANCODE_F5)) {
    decision.action = HostAction::screenshot;
  } else if (control && scancode == SDL_SCANCODE_F11) {
    decision.action = HostAction::pace_slower;
  } else if (control && scancode == SDL_SCANCODE_F12) {
    decision.action = HostAction::pace_faster;
  }
  if (decision.action != HostAction::none) return decision;

  auto yield = [&decision](int character, int scan) {
    decision.has_key = true;
    decision.key = DosKey{character, scan};
    return decision;
  };

  if (!(modifiers & KMOD_NUM)) {
    for (const auto& entry : kKeypadTable) {
      if (entry.keypad == scancode) {
        scancode = entry.cursor;
        break;
      }
    }
  }
  if (const auto* extended = find_extended(scancode)) {
    int code = extended->plain;
    if (alt && extended->alt) {
      code = extended->alt;
    } else if (control && extended->control) {
      code = extended->control;
    } else if (shift && extended->shifted) {
      code = extended->shifted;
    }
    return yield(0, code);
  }

  const int scan = bios_scan_code(scancode);
  if (enter) return yield(control ? 10 : 13, 28);
  if (scancode == SDL_SCANCODE_ESCAPE) return yield(27, 1);
  if (scancode == SDL_SCANCODE_BACKSPACE) return yield(control ? 127 : 8, 14);
  if (scancode == SDL_SCANCODE_TAB) return shift ? yield(0, 15) : yield(9, 15);
  // Ctrl with a letter gives the control characters 1-26; the letter is
  // taken from the layout, so Ctrl+Z is Ctrl+Z wherever the Z key sits.
  if (control && !alt && keycode >= SDLK_a && keycode <= SDLK_z) {
    return yield(static_cast<int>(keycode - SDLK_a) + 1, scan);
  }
  return decision;
}

std::vector<int> text_to_dos(std::string_view utf8) {
  std::vector<int> characters;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 1;
    char32_t code_point = lead;
    if (lead >= 0xF0) {
      length = 4;
      code_point = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code_point = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      code_point = lead & 0x1F;
    } else if (lead >= 0x80) {
      ++i;  // a stray continuation byte
      continue;
    }
    if (i + length > utf8.size()) break;
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    i += valid ? length : 1;
    if (!valid) continue;
    // Codes below 32 and 127 are what Ctrl and the editing keys give; a
    // typed symbol that the code page keeps there is not passed on as one.
    const int character = unicode_to_cp437(code_point);
    if (character >= 0x20 && character != 0x7F) characters.push_back(character);
  }
  return characters;
}

}  // namespace pc::sdl
