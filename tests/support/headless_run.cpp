#include "headless_run.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace pc::testsupport {

RunResult run_headless(const std::string& binary, const std::string& script, const std::filesystem::path& workdir) {
  static std::atomic<int> counter{0};
  const std::filesystem::path script_path =
      workdir / ("script-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".txt");
  {
    std::ofstream out(script_path, std::ios::binary);
    out << script;
  }
  const std::string absolute = std::filesystem::absolute(binary).string();
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "pipe failed"};
  const pid_t child = fork();
  if (child < 0) return {-1, "fork failed"};
  if (child == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(workdir.c_str()) != 0) _exit(127);
    execl(absolute.c_str(), absolute.c_str(), script_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  RunResult result{-1, {}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  char chunk[4096];
  for (;;) {
    pollfd watch{pipe_fds[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      result.output += "\n[killed: took too long]\n";
      break;
    }
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      kill(child, SIGKILL);  // cannot watch it any longer: do not wait on it for ever
      break;
    }
    if (ready == 0) continue;
    const ssize_t got = read(pipe_fds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exit_status = 128 + WTERMSIG(status);
  return result;
}

std::filesystem::path make_temp_dir(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("pc-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory for " + name);
  return pattern;
}

int IndexedImage::count(std::uint8_t colour) const {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

IndexedImage read_png(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  IndexedImage image;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("cannot read " + path.string() + " as PNG");
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error(path.string() + " is not a paletted PNG");
  }
  png_set_packing(png);  // one byte a pixel whatever the bit depth
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int colour_count = 0;
  png_get_PLTE(png, info, &colours, &colour_count);
  for (int i = 0; i < colour_count; ++i)
    image.palette.push_back(static_cast<std::uint32_t>(colours[i].red) << 16 | colours[i].green << 8 | colours[i].blue);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return image;
}

std::vector<std::string> read_text_dump(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace pc::testsupport
