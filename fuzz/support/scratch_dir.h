// A directory of the fuzzer process's own for the files an input goes
// through, removed at exit: in memory where there is such a file system,
// since every save is flushed to disk.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchDir {
  std::filesystem::path dir;
  explicit ScratchDir(const char* prefix) {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Writes the fuzzer's bytes into a file of the directory; its path.
  std::string write(const char* name, const std::uint8_t* data, std::size_t size) const {
    const std::string path = (dir / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
  }
};
