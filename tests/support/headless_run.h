// Helpers for whole-program tests: run a program's headless build on a
// script and read back what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pc::testsupport {

struct RunResult {
  int exit_status;     // the program's status; 128 + signal when killed; -1 when it could not start
  std::string output;  // everything it wrote to stdout and stderr
};

// Writes the script into workdir and runs `binary SCRIPT` there. A run
// that takes longer than two minutes is killed.
RunResult run_headless(const std::string& binary, const std::string& script, const std::filesystem::path& workdir);

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path make_temp_dir(const std::string& name);

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;    // colour numbers, row by row
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int count(std::uint8_t colour) const;
};

// Reads a paletted PNG; throws std::runtime_error if it is not one.
IndexedImage read_png(const std::filesystem::path& path);

// The lines of a text-mode dump, without their line ends.
std::vector<std::string> read_text_dump(const std::filesystem::path& path);

}  // namespace pc::testsupport
