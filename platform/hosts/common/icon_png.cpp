#include "icon_png.h"

#include <png.h>

namespace pc::hostlib {

// Icons are a few hundred pixels a side; anything far larger is no icon.
constexpr png_uint_32 kMaxIconSide = 1024;

bool read_icon_png(const std::string& path, IconImage& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide || image.height > kMaxIconSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  icon.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    icon = IconImage{};
    return false;
  }
  icon.width = static_cast<int>(image.width);
  icon.height = static_cast<int>(image.height);
  return true;
}

}  // namespace pc::hostlib
