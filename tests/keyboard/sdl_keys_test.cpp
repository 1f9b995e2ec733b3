// The shared key cases through the window's key translation: the key press
// SDL reports for the key, then the text input the desktop sends for it.
// No window is opened: the translation is fed the events directly.
#include <gtest/gtest.h>

#include "key_cases.h"
#include "key_map.h"

namespace {

// The desktop key at the PC key's place.
SDL_Scancode scancode_of(pc::hostlib::PcKey key) {
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const auto scancode = static_cast<SDL_Scancode>(code);
    if (pc::sdl::pc_key(scancode) == key) return scancode;
  }
  return SDL_SCANCODE_UNKNOWN;
}

// The key press as SDL reports it on a US layout.
SDL_Keysym key_press(const keycases::KeyCase& c) {
  SDL_Keysym keysym{};
  keysym.scancode = scancode_of(c.key);
  keysym.sym = keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z
                   ? SDLK_a + (keysym.scancode - SDL_SCANCODE_A)
                   : SDL_SCANCODE_TO_KEYCODE(keysym.scancode);
  std::uint16_t modifiers = KMOD_NONE;
  if (c.modifiers.shift) modifiers |= KMOD_LSHIFT;
  if (c.modifiers.ctrl) modifiers |= KMOD_LCTRL;
  if (c.modifiers.alt) modifiers |= KMOD_LALT;
  keysym.mod = modifiers;
  return keysym;
}

void add_bytes(const pc::hostlib::DosKey& key, std::vector<int>& bytes) {
  bytes.push_back(key.character);
  if (key.character == 0) bytes.push_back(key.scan_code);
}

using SdlKeys = ::testing::TestWithParam<keycases::KeyCase>;

TEST_P(SdlKeys, ReachTheProgramAsOnAPc) {
  const keycases::KeyCase& c = GetParam();
  const SDL_Keysym keysym = key_press(c);
  ASSERT_NE(keysym.scancode, SDL_SCANCODE_UNKNOWN);
  pc::sdl::KeyboardInput input;
  std::vector<int> bytes;
  const pc::sdl::KeyDecision decision = input.key_down(keysym);
  EXPECT_EQ(decision.action, pc::sdl::HostAction::none);
  if (decision.has_key) add_bytes(decision.key, bytes);
  if (*c.typed_text) {
    for (const pc::hostlib::DosKey& key : input.text(c.typed_text)) add_bytes(key, bytes);
  }
  EXPECT_EQ(bytes, c.bytes) << c.script;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, SdlKeys, ::testing::ValuesIn(keycases::kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key's text keeps the key's scan code, and text that comes without a
// key press before it (an input method) is the program's too.
TEST(SdlKeyboardInput, TextCarriesTheScanCodeOfItsKey) {
  pc::sdl::KeyboardInput input;
  EXPECT_EQ(input.text("\xC3\xA9"), (std::vector<pc::hostlib::DosKey>{{0x82, 0}}));
  SDL_Keysym keysym{};
  keysym.scancode = SDL_SCANCODE_Q;
  keysym.sym = SDLK_a;  // AZERTY
  input.key_down(keysym);
  EXPECT_EQ(input.text("a"), (std::vector<pc::hostlib::DosKey>{{'a', 16}}));
  keysym.mod = KMOD_LALT;
  input.key_down(keysym);
  EXPECT_TRUE(input.text("a").empty());
  keysym.mod = KMOD_RALT;  // AltGr: the layout's character
  keysym.scancode = SDL_SCANCODE_0;
  input.key_down(keysym);
  EXPECT_EQ(input.text("@"), (std::vector<pc::hostlib::DosKey>{{'@', 11}}));
}

}  // namespace
