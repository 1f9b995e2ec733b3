#include "gif_clip.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "output_file.h"

namespace pc::hostlib {
namespace {

// The header's size fields are filled in when the clip is finished; until
// then they hold the largest a GIF can say, so no frame is refused.
constexpr int kOpenSize = 0xFFFF;
constexpr long kSizeOffset = 6;  // after "GIF89a"

long to_centiseconds(double time_s) { return std::lround(std::max(time_s, 0.0) * 100); }

int table_size(int colours) {
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

// Which pixels of a frame show another colour than the same pixels of the
// frame before (same size). With the palette unchanged, that is where the
// colour numbers differ, compared a row at a time.
class ColourChange {
 public:
  ColourChange(const IndexedFrame& before, const IndexedFrame& after)
      : before_(before), after_(after), same_palette_(before.rgb == after.rgb) {}

  bool at(std::size_t i) const {
    if (same_palette_) return before_.pixels[i] != after_.pixels[i];
    return colour(before_, i) != colour(after_, i);
  }
  bool in_row(int y) const {
    const std::size_t start = static_cast<std::size_t>(y) * after_.width;
    if (same_palette_)
      return !std::equal(after_.pixels.begin() + start, after_.pixels.begin() + start + after_.width,
                         before_.pixels.begin() + start);
    for (int x = 0; x < after_.width; ++x)
      if (at(start + x)) return true;
    return false;
  }

 private:
  static std::uint32_t colour(const IndexedFrame& frame, std::size_t i) {
    const std::uint8_t number = frame.pixels[i];
    return number < frame.rgb.size() ? frame.rgb[number] : 0;
  }
  const IndexedFrame& before_;
  const IndexedFrame& after_;
  bool same_palette_;
};

// Where the colours changed, as a rectangle; false when nothing did.
bool changed_rectangle(const ColourChange& change, int width, int height, int& left, int& top, int& right,
                       int& bottom) {
  top = -1;
  for (int y = 0; y < height && top < 0; ++y)
    if (change.in_row(y)) top = y;
  if (top < 0) return false;
  bottom = top;
  for (int y = height - 1; y > top; --y) {
    if (change.in_row(y)) {
      bottom = y;
      break;
    }
  }
  left = width;
  right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < left; ++x) {
      if (change.at(row + x)) {
        left = x;
        break;
      }
    }
    for (int x = width - 1; x > right; --x) {
      if (change.at(row + x)) {
        right = x;
        break;
      }
    }
  }
  return true;
}

bool shows_the_same(const IndexedFrame& before, const IndexedFrame& after) {
  if (before.width != after.width || before.height != after.height) return false;
  const ColourChange change(before, after);
  for (int y = 0; y < after.height; ++y)
    if (change.in_row(y)) return false;
  return true;
}

}  // namespace

GifClip::~GifClip() { close_on_failure(); }

int GifClip::write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length) {
  auto* clip = static_cast<GifClip*>(gif->UserData);
  const std::size_t written = std::fwrite(bytes, 1, static_cast<std::size_t>(length), clip->file_.stream());
  clip->bytes_written_ += written;
  if (written != static_cast<std::size_t>(length)) clip->failed_ = true;
  return static_cast<int>(written);
}

bool GifClip::open(const std::string& path, std::string& error, writer::Existing existing) {
  close_on_failure();
  std::string reason;
  if (!file_.open(path, reason, existing)) {
    // A missing folder says its own name; anything else needs telling.
    error = "cannot create " + path + (reason == std::strerror(ENOENT) ? "" : ": " + reason);
    return false;
  }
  path_ = file_.path();
  failed_ = false;
  int code = 0;
  gif_ = EGifOpen(this, &GifClip::write_bytes, &code);
  bool ok = gif_ != nullptr;
  if (ok) {
    EGifSetGifVersion(gif_, true);
    ok = EGifPutScreenDesc(gif_, kOpenSize, kOpenSize, 8, 0, nullptr) == GIF_OK;
  }
  if (ok) {
    // Played in a loop, as clips of a running screen are.
    static const std::uint8_t kLoopForever[3] = {1, 0, 0};
    ok = EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif_) == GIF_OK;
  }
  if (!ok || failed_) {
    error = "cannot write " + path;
    close_on_failure();
    return false;
  }
  clip_width_ = clip_height_ = 0;
  shown_any_ = has_pending_ = has_held_ = false;
  return true;
}

bool GifClip::add(IndexedFrame frame, double time_s) {
  if (!gif_ || frame.width <= 0 || frame.height <= 0) return false;
  // A frame that shows nothing new (a palette entry no pixel shows was set,
  // or the same pixels drawn again) only lets the one before last longer.
  if (has_pending_ && shows_the_same(pending_, frame)) return true;
  const long start_cs = to_centiseconds(time_s);
  if (has_pending_ && start_cs - pending_start_cs_ >= kShortestDelayCs) {
    // The pending frame's delay is known now; it waits once more, in case
    // the clip ends too soon after the next one (see finish).
    if (has_held_ && !write_frame(held_, held_delay_cs_)) return false;
    std::swap(held_, pending_);
    held_delay_cs_ = start_cs - pending_start_cs_;
    has_held_ = true;
    pending_start_cs_ = start_cs;
  } else if (!has_pending_) {
    pending_start_cs_ = start_cs;
  }
  // A change too soon after the last one replaces it: it is what the
  // screen shows by the time the frame is over.
  pending_ = std::move(frame);
  has_pending_ = true;
  return true;
}

bool GifClip::write_frame(IndexedFrame& frame, long delay_cs) {
  const int delay = static_cast<int>(std::clamp<long>(delay_cs, 1, 0xFFFF));
  bool ok = true;
  const bool same_shape = shown_any_ && shown_.width == frame.width && shown_.height == frame.height;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (same_shape && changed_rectangle(ColourChange(shown_, frame), frame.width, frame.height, left, top, right,
                                      bottom)) {
    ok = write_changes(left, top, right - left + 1, bottom - top + 1, frame, delay);
  } else if (same_shape) {
    // Nothing new to see (a palette entry no pixel shows changed, or none
    // at all): the time still passes.
    ok = write_image(0, 0, 1, 1, frame.pixels.data(), frame.width, frame.rgb, delay, -1);
  } else if (frame.width >= clip_width_ && frame.height >= clip_height_) {
    ok = write_image(0, 0, frame.width, frame.height, frame.pixels.data(), frame.width, frame.rgb, delay, -1);
  } else {
    // A smaller mode than one shown before: what is outside it goes black,
    // as the screen went blank around the new mode.
    IndexedFrame padded;
    padded.width = std::max(frame.width, clip_width_);
    padded.height = std::max(frame.height, clip_height_);
    padded.rgb = frame.rgb;
    std::uint8_t black = 0;
    const auto found = std::find(padded.rgb.begin(), padded.rgb.end(), 0u);
    if (found != padded.rgb.end()) {
      black = static_cast<std::uint8_t>(found - padded.rgb.begin());
    } else if (padded.rgb.size() < 256) {
      black = static_cast<std::uint8_t>(padded.rgb.size());
      padded.rgb.push_back(0);
    }
    padded.pixels.assign(static_cast<std::size_t>(padded.width) * padded.height, black);
    for (int y = 0; y < frame.height; ++y)
      std::copy_n(frame.pixels.begin() + static_cast<std::size_t>(y) * frame.width, frame.width,
                  padded.pixels.begin() + static_cast<std::size_t>(y) * padded.width);
    ok = write_image(0, 0, padded.width, padded.height, padded.pixels.data(), padded.width, padded.rgb, delay, -1);
  }
  clip_width_ = std::max(clip_width_, frame.width);
  clip_height_ = std::max(clip_height_, frame.height);
  std::swap(shown_, frame);
  shown_any_ = true;
  return ok;
}

// Inside the changed rectangle, a pixel that still shows the colour it
// showed is written as transparent: the clip keeps showing it, and the long
// runs of one code that leaves compress to almost nothing. The transparent
// code is the first one the palette leaves free, or with a full palette one
// that no changed pixel uses; without one, every pixel is written.
bool GifClip::write_changes(int left, int top, int width, int height, const IndexedFrame& frame, int delay_cs) {
  const ColourChange change(shown_, frame);
  bool used[256] = {};
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * frame.width + x;
      if (change.at(at)) used[frame.pixels[at]] = true;
    }
  int transparent = frame.rgb.size() < 256 ? static_cast<int>(frame.rgb.size()) : -1;
  for (int code = 0; code < 256 && transparent < 0; ++code)
    if (!used[code]) transparent = code;
  changes_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(top + y) * frame.width + left + x;
      changes_[static_cast<std::size_t>(y) * width + x] =
          transparent >= 0 && !change.at(at) ? static_cast<std::uint8_t>(transparent) : frame.pixels[at];
    }
  return write_image(left, top, width, height, changes_.data(), width, frame.rgb, delay_cs, transparent);
}

bool GifClip::write_image(int left, int top, int width, int height, const std::uint8_t* pixels, int stride,
                          const std::vector<std::uint32_t>& rgb, int delay_cs, int transparent) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  const int colours = table_size(std::max(static_cast<int>(rgb.size()), transparent + 1));
  std::vector<GifColorType> table(static_cast<std::size_t>(colours));
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    table[i].Red = static_cast<GifByteType>(rgb[i] >> 16);
    table[i].Green = static_cast<GifByteType>(rgb[i] >> 8);
    table[i].Blue = static_cast<GifByteType>(rgb[i]);
  }
  ColorMapObject* map = GifMakeMapObject(colours, table.data());
  bool ok = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
            EGifPutImageDesc(gif_, left, top, width, height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  for (int y = 0; ok && y < height; ++y) {
    auto* row = const_cast<GifPixelType*>(pixels + static_cast<std::size_t>(y) * stride);
    ok = EGifPutLine(gif_, row, width) == GIF_OK;
  }
  return ok && !failed_;
}

bool GifClip::finish(double time_s, std::string& error) {
  if (!gif_) {
    error = "no clip is being recorded";
    return false;
  }
  // The last frame lasts at least the shortest delay. When the clip ends
  // sooner after it, the time comes off the frame before, or, if that one
  // is too short to give it, the last change is merged into it, so the clip
  // lasts exactly as long as the recording.
  bool ok = true;
  const long last_cs = std::max(to_centiseconds(time_s), pending_start_cs_) - pending_start_cs_;
  const long missing = kShortestDelayCs - last_cs;
  if (has_pending_ && has_held_ && missing > 0 && held_delay_cs_ - missing < kShortestDelayCs) {
    ok = write_frame(pending_, held_delay_cs_ + last_cs);
  } else if (has_pending_) {
    if (has_held_) ok = write_frame(held_, held_delay_cs_ - std::max(missing, 0L));
    ok = ok && write_frame(pending_, std::max(last_cs, static_cast<long>(kShortestDelayCs)));
  }
  has_pending_ = has_held_ = false;
  int code = 0;
  ok = EGifCloseFile(gif_, &code) == GIF_OK && ok;
  gif_ = nullptr;
  // The clip is as large as the largest mode it shows.
  const std::uint8_t size[4] = {
      static_cast<std::uint8_t>(clip_width_), static_cast<std::uint8_t>(clip_width_ >> 8),
      static_cast<std::uint8_t>(clip_height_), static_cast<std::uint8_t>(clip_height_ >> 8)};
  ok = ok && !failed_ && clip_width_ > 0 && std::fseek(file_.stream(), kSizeOffset, SEEK_SET) == 0 &&
       std::fwrite(size, 1, 4, file_.stream()) == 4;
  std::string reason;
  if (!ok) {
    file_.abandon();
    error = "could not finish " + path_;
    return false;
  }
  if (file_.commit(reason)) return true;
  error = "could not finish " + path_ + ": " + reason;
  return false;
}

void GifClip::close_on_failure() {
  if (gif_) {
    int code = 0;
    EGifCloseFile(gif_, &code);
    gif_ = nullptr;
  }
  file_.abandon();
}

}  // namespace pc::hostlib
