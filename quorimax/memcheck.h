// Allocation checks: end the program with a message naming the place.
#pragma once

namespace quorimax {

// Returns at once when ptr is not null; otherwise reports the failed
// allocation, waits for a key and ends the program with status 1.
void newcheck(const void* ptr, const char* Class_method_name);
// The same for a pointer about to be read through.
void readcheck(const void* ptr, const char* Class_method_name);

// Waits until a key is pending (the key is left unread), then ends the
// program with the given status: the way every fatal failure of the
// explorer ends once its message is out.
[[noreturn]] void exit_after_key(int status);

}  // namespace quorimax
