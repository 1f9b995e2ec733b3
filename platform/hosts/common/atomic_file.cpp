/*
 * Makes the target's parent directories, then leaves the writing to the shared file writer, naming
 * in the error the path that failed.
 */
#include "atomic_file.h"

#include <filesystem>

#include "pc_writer/file_writer.h"

namespace pc::hostlib {

bool write_file_atomically(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path target(path);
  std::error_code made;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), made);
  // Directories that already exist leave `made` clear.
  if (made) {
    error = target.parent_path().string() + ": " + made.message();
    return false;
  }
  std::string reason;
  if (writer::write_file(path, text, reason)) return true;
  error = path + ": " + reason;
  return false;
}

}  // namespace pc::hostlib
