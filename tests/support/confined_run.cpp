#include "confined_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace pc::testsupport {

namespace {

// Binds the directory, with what is mounted below it, onto itself, so that
// it stays writable, and enters that mount (the working directory was taken
// before it), then makes every other mount read-only; mountinfo writes a
// blank in a mount point as \040, which printf %b turns back.
constexpr char kConfine[] = R"(dir=$1; shift
mount --rbind "$dir" "$dir" && cd "$dir" || exit 126
awk '{print $5}' /proc/self/mountinfo | while read -r point; do
  point=$(printf '%b' "$point")
  case $point in "$dir" | "$dir"/*) continue ;; esac
  mount -o remount,bind,ro "$point" 2>/dev/null
done
exec "$@")";

}  // namespace

bool confinement_available() {
  static const bool available = [] {
    if (geteuid() != 0) return false;
    const int status = std::system("unshare --mount --propagation private true >/dev/null 2>&1");
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

std::vector<std::string> confined(const std::vector<std::string>& argv, const std::filesystem::path& workdir) {
  if (!confinement_available()) return argv;
  std::vector<std::string> wrapped = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                                      kConfine, "confine", std::filesystem::absolute(workdir).string()};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

}  // namespace pc::testsupport
