#include "render_run.h"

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
  // Appended piece by piece: g++ 12 takes "literal" + temporary for an
  // overlapping copy (-Wrestrict, a false positive) and -Werror stops.
  std::string command = "cd ";
  command += quoted(dir.string());
  command += " && " + shell_prefix + " exec ";
  command += quoted(QUORIMAX_RENDER);
  for (const std::string& a : args) {
    command += ' ';
    command += quoted(a);
  }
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

}  // namespace rendertest
