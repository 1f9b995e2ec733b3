// The one way any part of the tree writes a file by name: the machine's
// saves, the hosts' settings, dumps, screenshots and recordings, and
// quorimax-render's pictures.
//
// The rules, whoever writes:
// - Only a regular file is replaced; a directory, FIFO or device of that
//   name is refused without being opened for writing.
// - A symbolic link is followed only where the kernel's protected-symlinks
//   rule would follow it: not when it lies in a sticky directory anyone may
//   write and belongs neither to the user nor to the directory's owner. The
//   name's last step is never followed by the system, only by this code,
//   so nothing can swap it between the check and the write.
// - The new contents go into a hidden temporary file beside the target
//   (see save_temporary.h: removed on SIGTERM, SIGINT and SIGHUP, and by
//   the next write of the name after a kill), which takes the name only
//   once every byte is on the disk, with the old file's mode, owner, group,
//   access control lists and extended attributes.
// - A file that could not keep those (a second hard link, an owner or an
//   attribute the user may not give, a directory the user may not write)
//   is written where it is instead, and only once the new contents are
//   whole; a write that fails there puts the old contents back.
// - A file size limit makes the write fail rather than end the program.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pc::writer {

enum class Existing {
  replace,  // an existing file of the name is replaced
  keep,     // the name must be free: a file made meanwhile under it is kept (error EEXIST)
};

class FileWriter {
 public:
  FileWriter();
  ~FileWriter();  // abandons what was not committed
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Finds what path names and makes the new file's place; false, with
  // error() and reason() set, when it cannot be written. One writer of this
  // process at a time may have a given file open (the others get EBUSY).
  bool open(const std::string& path, Existing existing = Existing::replace);
  // Appends, or writes at a position already written (a header completed
  // at the end).
  bool write(const void* data, std::size_t size);
  bool write_at(std::uint64_t offset, const void* data, std::size_t size);
  // The file takes its name with everything written; false, with the
  // reason, and the old file as it was, when it could not. After a
  // refusal for EEXIST (Existing::keep), retarget() names another file in
  // the same directory and commit() may be tried again.
  bool commit();
  bool retarget(const std::string& base_name);
  // Gives up: the temporary file goes, the old file stays as it was.
  void abandon();

  bool is_open() const;
  int error() const { return error_; }
  // Why, in a few words ("not a regular file", "No space left on device").
  const std::string& reason() const { return reason_; }
  // Removes the temporary file, if there is one, without allocating: for a
  // handler that cannot unwind (out of memory).
  void remove_temporary() const noexcept;

  struct State;

 private:
  bool fail(int error, const std::string& reason);
  std::unique_ptr<State> state_;
  int error_ = 0;
  std::string reason_;
};

// The whole of contents as path, by the rules above; false, with the
// reason, when the file could not be written (the old one then stays).
bool write_file(const std::string& path, std::string_view contents, std::string& reason,
                Existing existing = Existing::replace);

// The reasons a writer gives that are not the system's.
inline constexpr char kNotRegularFile[] = "not a regular file";
inline constexpr char kRefusedLink[] = "a link another user made in a shared directory";
inline constexpr char kBeingWritten[] = "this program is writing it already";

}  // namespace pc::writer
