// The emulated screen as the picture the window shows: 32-bit 0x00RRGGBB
// pixels at the mode's own resolution (text mode: 8x16 cells, 640 x 400).
// The mouse pointer is not part of it; it is drawn over it.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "pc/host.h"

namespace pc::hostlib {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// The picture's size for a screen.
int image_width(const ScreenView& view);
int image_height(const ScreenView& view);

// Fills `rgb` (resized to image_width x image_height) with the screen.
// Text shows its blinking attribute bit as steady (no blinking means no
// wake-ups while a program waits at a text screen) and the cursor as the
// BIOS's underline of two scan lines.
void render_screen(const ScreenView& view, std::vector<std::uint32_t>& rgb);

// The text screen drawn as render_screen draws it, but in colour numbers
// (0-15, the attribute's nibbles; the palette is view.rgb) for paletted
// pictures (screenshots, recordings): `colours` becomes image_width x
// image_height of them.
enum class TextCursor { drawn, omitted };
void render_text_colours(const ScreenView& view, std::vector<std::uint8_t>& colours, TextCursor cursor);

// The text screen as UTF-8 lines, each ending in a line break, with their
// trailing blanks trimmed (a NUL cell reads as a blank): the headless host's
// text dump.
std::string screen_text(const ScreenView& view);

// A part of the screen in its own units (text: cells) as picture pixels.
ScreenRect picture_part(const ScreenView& view, const ScreenRect& part);
// Converts only that part (screen units) into `rgb`, which holds the
// picture from before; the whole picture when its size no longer fits.
void render_screen_part(const ScreenView& view, const ScreenRect& part, std::vector<std::uint32_t>& rgb);

// The driver's arrow: '#' black edge, 'o' white, ' ' clear; hot spot at
// the top left corner.
inline constexpr int kPointerWidth = 11;
inline constexpr int kPointerHeight = 17;
extern const char* const kPointerShape[kPointerHeight];

// A file name for a screenshot, "<program>-YYYYMMDD-HHMMSS.png", with "-2",
// "-3" and so on before the extension when the name is taken; recordings
// are named the same way with their own extension (".gif").
std::string screenshot_name(const std::string& program, const std::tm& local_time,
                            const std::function<bool(const std::string&)>& exists,
                            const std::string& extension = ".png");

}  // namespace pc::hostlib
