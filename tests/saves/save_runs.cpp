/*
 * Supplies the save tests with the two programs under test, the key script that drives each to a
 * save, and shell wrappers that stand in for a program's binary. A test first asks a why_ function
 * whether the machine allows the run, and skips on a non-empty answer. It then passes a wrapper
 * and a script to run_headless and compares what entries finds left in the directory.
 */
#include "save_runs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace savetest {

namespace fs = std::filesystem;

std::string Saver::script(const std::string& typed) const {
  const bool explorer = std::string(program) == "quorimax";
  // For zolt and "pic" this gives key Enter, polls 200, key w, type pic, key Enter twice, polls
  // 200, one per line.
  return std::string(explorer ? "key Enter\nwait 200\nkey s\n" : "key Enter\npolls 200\nkey w\n") + "type " + typed +
         "\nkey Enter\nkey Enter\n" + (explorer ? "wait 200\n" : "polls 200\n");
}

const std::vector<Saver>& savers() {
  static const std::vector<Saver> all = {
      {"quorimax", QUORIMAX_HEADLESS, ".JUL", "Can't write pic file."},
      {"zolt", ZOLT_HEADLESS, "", "File creation error."},
  };
  return all;
}

std::string why_not_unprivileged(const std::string& binary) {
  if (geteuid() != 0) return "the tests do not run as root";
  const std::string probe = "setpriv --reuid=" + std::to_string(kUser) + " --regid=" + std::to_string(kGroup) +
                            " --clear-groups test -x '" + fs::absolute(binary).string() + "' 2>/dev/null";
  // The probe runs in the temporary directory, so a relative binary path must be made absolute
  // first. A missing setpriv, a refused change of user and a failed test -x all end non-zero.
  if (pc::testsupport::run_command({"/bin/sh", "-c", probe}, fs::temp_directory_path()).exit_status != 0)
    return "setpriv is missing, or the unprivileged user cannot run " + binary;
  return {};
}

fs::path unprivileged_wrapper(const std::string& binary, const fs::path& dir) {
  const fs::path wrapper = dir / "as-user.sh";
  {
    // The inner block closes the stream, so the script is complete on disk before anyone runs it.
    std::ofstream out(wrapper);
    out << "#!/bin/sh\nexec setpriv --reuid=" << kUser << " --regid=" << kGroup << " --clear-groups '"
        << fs::absolute(binary).string() << "' \"$@\"\n";
  }
  fs::permissions(wrapper, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  return wrapper;
}

std::string why_no_strace() {
  if (pc::testsupport::run_command({"/bin/sh", "-c", "strace -o /dev/null true"}, fs::temp_directory_path())
          .exit_status != 0)
    return "strace is missing or may not trace here";
  return {};
}

fs::path shell_wrapper(const std::string& binary, const fs::path& dir, const std::string& before,
                       const std::string& launcher, const std::string& name) {
  const fs::path wrapper = dir / name;
  std::ofstream(wrapper) << "#!/bin/sh\n"
                         << before << "\nexec " << launcher << " '" << fs::absolute(binary).string() << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  return wrapper;
}

fs::path signalling_wrapper(const std::string& binary, const fs::path& dir, const char* signal_name, const char* call) {
  // strace ends itself with the signal that killed its tracee, and exec leaves no shell between,
  // so the harness sees 128 + signal.
  return shell_wrapper(binary, dir, "ulimit -c 0",
                       std::string("strace -f -o /dev/null -e trace=") + call + " -e inject=" + call +
                           ":signal=" + signal_name + ":when=1",
                       "signal.sh");
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("script-", 0) == 0 || entry.path().extension() == ".sh") continue;
    names.push_back(name);
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace savetest
