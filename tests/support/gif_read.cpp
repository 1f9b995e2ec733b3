/*
 * Decodes a whole GIF with giflib into plain frames, then replays them onto a canvas to get the
 * picture at a given moment. colours_of turns a screen dump into the same row-by-row 0xRRGGBB
 * form, so a test can compare a recording with a dump directly.
 */
#include "gif_read.h"

#include <gif_lib.h>

#include <stdexcept>

namespace pc::testsupport {

int GifRead::total_cs() const {
  int total = 0;
  for (const GifFrame& frame : frames) total += frame.delay_cs;
  return total;
}

std::vector<std::uint32_t> GifRead::shown_after(std::size_t last) const {
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height, 0);
  // A last beyond the final frame simply draws them all.
  for (std::size_t i = 0; i <= last && i < frames.size(); ++i) {
    const GifFrame& frame = frames[i];
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const std::uint8_t colour = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
        // With transparent at -1 no code matches, so every pixel is drawn.
        if (colour == frame.transparent) continue;
        // In a clip 100 wide, pixel (2, 1) of a frame at left 10, top 5 lands at (5 + 1) * 100 +
        // 10 + 2 = 612. A code outside the palette makes at() throw.
        shown[static_cast<std::size_t>(frame.top + y) * width + frame.left + x] = frame.palette.at(colour);
      }
  }
  return shown;
}

GifRead read_gif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) throw std::runtime_error("cannot open " + path.string() + " as GIF");
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error(path.string() + " is not a complete GIF");
  }
  GifRead read;
  read.width = gif->SWidth;
  read.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    // A frame without a control block keeps the defaults: no delay and no transparent code.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delay_cs = control.DelayTime;
      frame.transparent = control.TransparentColor;
    }
    // A frame's own colour table wins over the file's shared one; with neither, the palette stays
    // empty.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int c = 0; map && c < map->ColorCount; ++c)
      frame.palette.push_back(static_cast<std::uint32_t>(map->Colors[c].Red) << 16 |
                              map->Colors[c].Green << 8 | map->Colors[c].Blue);
    // The pixels are copied because DGifCloseFile frees giflib's own.
    frame.pixels.assign(image.RasterBits,
                        image.RasterBits + static_cast<std::size_t>(frame.width) * frame.height);
    read.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return read;
}

std::vector<std::uint32_t> colours_of(const IndexedImage& image) {
  std::vector<std::uint32_t> colours(image.pixels.size());
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = image.palette.at(image.pixels[i]);
  return colours;
}

}  // namespace pc::testsupport
