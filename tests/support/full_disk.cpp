/*
 * Makes writes fail for want of room in three ways: a tiny tmpfs filled to the last byte, a
 * wrapper script that runs a program under a zero file size limit, and a limit on this process for
 * as long as an object lives.
 */
#include "full_disk.h"

#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <vector>

namespace pc::testsupport {

FullDisk::FullDisk(const std::filesystem::path& mount_point) : path_(mount_point) {
  std::filesystem::create_directories(path_);
  mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
}

FullDisk::~FullDisk() {
  // Detaching works even while a file there is still open. It comes before remove_all, which then
  // finds only the bare mount point.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FullDisk::fill() const {
  std::FILE* filler = std::fopen((path_ / "filler").c_str(), "wb");
  if (!filler) return;
  const std::vector<char> block(4096, 'x');
  // Unbuffered, so that the last partial block goes in as well.
  std::setvbuf(filler, nullptr, _IONBF, 0);
  // Whole blocks go in first for speed, then single bytes until not even one fits.
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
  }
  while (std::fwrite(block.data(), 1, 1, filler) == 1) {
  }
  std::fclose(filler);
}

std::filesystem::path write_nothing_wrapper(const std::string& binary, const std::filesystem::path& dir) {
  const std::filesystem::path wrapper = dir / "write-nothing.sh";
  {
    std::ofstream out(wrapper);
    // An ignored signal and a file size limit both survive exec, so the binary starts with them in
    // force.
    out << "#!/bin/sh\ntrap '' XFSZ\nulimit -f 0\nexec '" << std::filesystem::absolute(binary).string()
        << "' \"$@\"\n";
  }
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  return wrapper;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  old_soft_limit_ = limit.rlim_cur;
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered; the hard one stays, so the destructor can raise it again
  // without privileges.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_soft_limit_;
  // The limit goes back before the handler, so the signal is still ignored while the low limit
  // holds.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace pc::testsupport
