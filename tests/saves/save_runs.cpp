/*
 * Describes the savers as a table and builds what a run of one needs: the key script that makes it
 * save, and a shell wrapper that gives up root before starting the binary. A permission test asks
 * why_not_unprivileged first, then runs the wrapper in place of the binary. entries then lists
 * what is in the run's directory, leaving out the script files and that wrapper.
 */
#include "save_runs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace savetest {

namespace fs = std::filesystem;

std::string Saver::script(const std::string& typed) const {
  // Compared as a std::string because program is a plain pointer, and == on two pointers would
  // compare addresses.
  const bool explorer = std::string(program) == "quorimax";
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
  // The check runs as the target user, so a directory on the way that this user may not enter
  // fails it too.
  const std::string probe = "setpriv --reuid=" + std::to_string(kUser) + " --regid=" + std::to_string(kGroup) +
                            " --clear-groups test -x '" + fs::absolute(binary).string() + "' 2>/dev/null";
  if (pc::testsupport::run_command({"/bin/sh", "-c", probe}, fs::temp_directory_path()).exit_status != 0)
    return "setpriv is missing, or the unprivileged user cannot run " + binary;
  return {};
}

fs::path unprivileged_wrapper(const std::string& binary, const fs::path& dir) {
  const fs::path wrapper = dir / "as-user.sh";
  {
    // The inner block closes the stream, so the script is complete before anyone runs it.
    std::ofstream out(wrapper);
    out << "#!/bin/sh\nexec setpriv --reuid=" << kUser << " --regid=" << kGroup << " --clear-groups '"
        << fs::absolute(binary).string() << "' \"$@\"\n";
  }
  fs::permissions(wrapper, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  return wrapper;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("script-", 0) == 0 || name == "as-user.sh") continue;
    names.push_back(name);
  }
  // Directory order is unspecified; sorting lets a test compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace savetest
