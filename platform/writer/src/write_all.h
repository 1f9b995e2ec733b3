#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pc::writer::detail {

// Writes every byte, at the descriptor's offset or, given one, at offset,
// through interruptions and short writes. 0, or the errno of the failure
// (EIO for a write that wrote nothing).
int write_all(int fd, const void* data, std::size_t size, std::optional<std::uint64_t> offset = std::nullopt);

}  // namespace pc::writer::detail
