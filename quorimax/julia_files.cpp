// Saving the focus panel's map to a parameter file and loading it back.
#include <cstdio>
#include <cstring>

#include "files.h"
#include "julia_array.h"
#include "julia_stream.h"
#include "keycode.h"
#include "pc/console.h"

namespace quorimax {

namespace {

void wait_after(const char* message) {
  pc::printf("%s  Press any key to continue.", message);
  waitkey();
}

}  // namespace

unsigned char JuliaArray::Pickaname(const char* title) {
  list_files(ext);
  // The typed word and the extension must fit filename with its terminator.
  const std::size_t longest = sizeof filename - 1 - std::strlen(ext);
  for (;;) {
    pc::printf("\n%s\n", title);
    pc::printf("\nType . to escape, or");
    pc::printf("\nType the name of the file.");
    pc::printf("\nThe name can have up to eight characters.");
    pc::printf("\nDo not use a file extension.");
    pc::printf("\nPress ENTER when you are done.\n\n");
    char word[sizeof filename];
    const std::size_t typed = pc::read_word(word, sizeof word);
    if (typed == 0 || word[0] == '.') {
      std::snprintf(filename, sizeof filename, "%s", typed == 0 ? "." : word);
      return 0;
    }
    if (typed > longest) {
      pc::printf("\nThat name is too long: use at most %zu characters.\n", longest);
      continue;
    }
    const std::size_t word_length = std::strlen(word);
    std::memcpy(filename, word, word_length);
    std::memcpy(filename + word_length, ext, std::strlen(ext) + 1);  // fits: checked above
    return 1;
  }
}

void JuliaArray::Load() {
  if (!Pickaname("LOAD A PICTURE")) return;
  JuliaParams params = Params_of(arr[focusindex]);
  switch (Load_params_file(filename, params)) {
    // No pause follows a failed load: the interlude goes straight back to
    // the graphics screen, as the explorer always has.
    case LoadResult::Missing:
    case LoadResult::Unreadable:
      pc::printf("Can't open pic file.");
      return;
    case LoadResult::BadDegree:
      pc::printf("Not loaded: the file's degree must be 2, 3 or 4.");
      return;
    case LoadResult::Loaded:
      Apply_params(arr[focusindex], params);
      return;
  }
}

void JuliaArray::Save() {
  if (!Pickaname("SAVE THE PICTURE")) return;
  switch (Save_params_file(filename, Params_of(arr[focusindex]))) {
    case SaveResult::NotFinite:
      wait_after("Not saved: the parameters are too large to write.");
      return;
    case SaveResult::Failed:
      // Nothing was written: an earlier file of the name is as it was.
      wait_after("Can't write pic file.");
      return;
    case SaveResult::Saved:
      return;
  }
}

}  // namespace quorimax
