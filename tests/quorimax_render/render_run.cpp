#include "render_run.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>


namespace rendertest {

namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

Run render(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& shell_prefix) {
  std::string command = "cd " + quoted(dir.string()) + " && " + shell_prefix + " exec " + quoted(QUORIMAX_RENDER);
  for (const std::string& a : args) command += " " + quoted(a);
  command += " 2>&1";
  Run r{-1, ""};
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
  return r;
}

TempDir::TempDir(const std::string& name) : owner("render_" + name), path(owner.path()) {}

std::vector<std::string> TempDir::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const {
  const std::filesystem::path p = path / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + p.string());
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return p;
}

Picture read_picture(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("cannot read " + path.string() + " as PNG");
  }
  png_init_io(png, file);
  png_read_info(png, info);
  Picture p;
  p.colour_type = png_get_color_type(png, info);
  p.bit_depth = png_get_bit_depth(png, info);
  if (p.bit_depth < 8) png_set_packing(png);
  if (p.bit_depth == 16) png_set_swap(png);  // host order
  png_read_update_info(png, info);
  p.width = static_cast<int>(png_get_image_width(png, info));
  p.height = static_cast<int>(png_get_image_height(png, info));
  p.channels = png_get_channels(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<unsigned char> row(row_bytes);
  p.values.resize(static_cast<std::size_t>(p.width) * p.height * p.channels);
  for (int y = 0; y < p.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int i = 0; i < p.width * p.channels; ++i) {
      unsigned v = row[i];
      if (p.bit_depth == 16) v = reinterpret_cast<const std::uint16_t*>(row.data())[i];
      p.values[static_cast<std::size_t>(y) * p.width * p.channels + i] = v;
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return p;
}

}  // namespace rendertest
