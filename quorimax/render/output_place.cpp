/*
 * Looks at output paths with stat and words the reason for a refusal, an empty string meaning no
 * objection. open_failure instead explains an opening that has already failed, from the writer's
 * own error and reason.
 */
#include "output_place.h"

#include <sys/stat.h>

#include <cerrno>

namespace quorimax::render {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a.png" the substr below would give an empty name, so the root is returned by itself.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string missing_directory(const std::string& path) {
  const std::string dir = directory_of(path);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return "cannot write " + path + ": no directory " + dir;
  if (!S_ISDIR(st.st_mode)) return "cannot write " + path + ": " + dir + " is not a directory";
  return "";
}

std::string output_refusal(const std::string& path, bool replace) {
  struct stat st;
  // Any stat failure counts as no objection here; a directory that is absent is
  // missing_directory's to report.
  if (::stat(path.c_str(), &st) != 0) return "";
  if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
  if (!replace) return path + " exists: add --force to overwrite it";
  return "";
}

std::string open_failure(const pc::writer::FileWriter& writer, const std::string& path) {
  if (writer.error() == EEXIST) return path + " exists: add --force to overwrite it";
  const std::string& why = writer.reason();
  if (why == pc::writer::kNotRegularFile) return path + " is not a regular file";
  // These reasons concern the file itself, so the message names path; the remaining ones name its
  // directory.
  if (why == pc::writer::kRefusedLink || why == pc::writer::kBeingWritten) return "cannot write " + path + ": " + why;
  return "cannot write in " + directory_of(path) + ": " + why;
}

}  // namespace quorimax::render
