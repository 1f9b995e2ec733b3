// Allocation checks.
#include "memcheck.h"

#include <ostream>

#include "pc/console.h"
#include "pc/system.h"

namespace quorimax {

namespace {

void check(const void* ptr, const char* what, const char* Class_method_name) {
  if (ptr != nullptr) return;
  std::ostream& out = pc::cout();
  out << what << Class_method_name << "." << '\n';
  out << "Press any key to exit program." << '\n';
  out.flush();
  exit_after_key(1);
}

}  // namespace

void exit_after_key(int status) {
  // Each keyboard test lets the machine breathe, so this does not spin.
  while (!pc::kbhit()) {
  }
  pc::exit(status);
}

void newcheck(const void* ptr, const char* Class_method_name) {
  check(ptr, "Memory allocation failure in ", Class_method_name);
}

void readcheck(const void* ptr, const char* Class_method_name) {
  check(ptr, "Trying to read a NULL pointer in ", Class_method_name);
}

}  // namespace quorimax
