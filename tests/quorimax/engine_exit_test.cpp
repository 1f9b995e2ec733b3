// The engine's fatal failures: message, a wait for a key that is left
// unread, and exit status 1.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine_memory_display.h"
#include "engine_recording_host.h"
#include "frame.h"
#include "julia.h"
#include "memcheck.h"
#include "screen_drivers.h"

namespace quorimax {

namespace {

// Runs the engine's fatal paths inside a recording host and checks the exit status, the exact text
// and the key left pending. This allocator replaces the one behind hashtable_allocate while a
// guard object lives, which lets the table growth and restart cases run out of memory on demand.
// The remaining cases call the pointer checks directly or open a screen driver on an adapter it
// cannot use.
Vpixel* NoMemory(std::uint32_t) { return nullptr; }

// Makes the table allocation fail for the life of the object.
struct TableAllocationFails {
  // The member initialiser saves the old allocator before the body overwrites the global pointer;
  // the destructor puts it back even when the exit unwinds, so later tests can allocate again.
  TableAllocationFails() : saved(hashtable_allocate) { hashtable_allocate = NoMemory; }
  ~TableAllocationFails() { hashtable_allocate = saved; }
  Vpixel* (*saved)(std::uint32_t);
};

void FillAndOverflowTable() {
  MemoryDisplay display;
  Frame frame(&display);
  frame.Set(110, 10, 310, 210);
  // The exit unwinds through here; the table cannot grow, so it stays ours.
  const std::unique_ptr<Vpixel[]> table(new Vpixel[5]);
  // Stow works on the caller's pointer and length, which growth would replace, so they are kept
  // apart from the owner.
  Vpixel* slots = table.get();
  std::uint32_t length = 5;
  TableAllocationFails fails;
  // For i = 0 the point is (-4.17, 2.17); at 50 pixels per unit around (210, 110) that is (1.5,
  // 1.5), cut to pixel (1, 1), left of the frame's edge at 110.
  for (int i = 0; i < 6; ++i) {
    Imagepair p;
    // Off frame at base pixels (i + 1, 1): five fill the table, the sixth
    // cannot get a bigger one.
    p.Stow(Complex((i + 1.5 - 210) / 50.0, (110 - 1.5) / 50.0), &frame, slots, length);
  }
}

void ResetWithoutMemory() {
  MemoryDisplay display;
  Julia julia;
  julia.InstallDisplay(&display);
  // Placed after the setup, so the failure strikes the allocation made by Reset and the message
  // names that method.
  TableAllocationFails fails;
  julia.Reset(0);
}

struct FatalCase {
  const char* what;
  std::function<void()> body;
  pc::Adapter adapter;
  std::string output;
};

TEST(EngineFatal, PrintsWaitsForAKeyAndEndsWithStatusOne) {
  // Texts are compared whole, including the last line, which the pointer checks and the screen
  // drivers word differently.
  const FatalCase cases[] = {
      {"newcheck", [] { newcheck(nullptr, "JuliaArray::JuliaArray"); }, pc::Adapter::VGA,
       "Memory allocation failure in JuliaArray::JuliaArray.\nPress any key to exit program.\n"},
      {"readcheck", [] { readcheck(nullptr, "Julia::Update"); }, pc::Adapter::VGA,
       "Trying to read a NULL pointer in Julia::Update.\nPress any key to exit program.\n"},
      {"table cannot grow", FillAndOverflowTable, pc::Adapter::VGA,
       "Hash table is full!\nPress any key to exit program.\n"},
      {"restart without memory", ResetWithoutMemory, pc::Adapter::VGA,
       "Memory allocation failure in Julia::Reset.\nPress any key to exit program.\n"},
      {"no EGA or VGA", [] { BGIdisplay().open(); }, pc::Adapter::None,
       "This machine doesn't support EGA or VGA graphics.\nPress any key to exit the program\n"},
      {"no EGA or VGA on CGA", [] { BGIdisplay().open(); }, pc::Adapter::CGA,
       "This machine doesn't support EGA or VGA graphics.\nPress any key to exit the program\n"},
      {"no mode 0x13", [] { V13display().open(); }, pc::Adapter::EGA,
       "This machine doesn't support VGA mode 0x13.\nPress any key to exit the program\n"},
  };
  for (const auto& c : cases) {
    // A new host per case keeps output, poll count and pending key from carrying over, and sets
    // the adapter the body finds.
    RecordingHost host(5, c.adapter);
    EXPECT_EQ(host.Run(c.body), 1) << c.what;
    EXPECT_EQ(host.shutdown_status, 1) << c.what;
    EXPECT_EQ(host.output, c.output) << c.what;
    EXPECT_GE(host.polls, 5) << c.what << ": ended before a key was pending";
    EXPECT_TRUE(pc::key_available()) << c.what << ": the key is left unread";
  }
}

TEST(EngineFatal, ChecksOfGoodPointersReturn) {
  RecordingHost host;
  int value = 0;
  // Run gives 0 when the body returns normally, so this tells a check that returns from one that
  // ends the program.
  EXPECT_EQ(host.Run([&] {
    newcheck(&value, "Julia::Reset");
    readcheck(&value, "Julia::Reset");
  }),
            0);
  EXPECT_EQ(host.output, "");
}

}  // namespace

}  // namespace quorimax
