// Where the renderer's files go and why one cannot be written there: the
// checks and messages the poster, the movies and their frames share.
#pragma once

#include <string>

#include "pc_writer/file_writer.h"

namespace quorimax::render {

// The directory a file of this name goes in ("." for a bare name).
std::string directory_of(const std::string& path);

// Why path cannot be written for want of its directory, or empty.
std::string missing_directory(const std::string& path);

// Why a run must not start on this output, or empty: a device or a pipe of
// that name would be replaced by the renamed file rather than written into,
// and an existing file is kept unless the run may replace it.
std::string output_refusal(const std::string& path, bool replace);

// The message for a file writer that could not open path.
std::string open_failure(const pc::writer::FileWriter& writer, const std::string& path);

}  // namespace quorimax::render
