// The folders the README and docs/desktop.md tell a user to look in are the
// ones the hosts use: captures in the pictures folder's own folder, settings
// and the menu's work folders in the config and documents folders' own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "command_line.h"
#include "hotkeys.h"
#include "kept_settings.h"
#include "shipped_files.h"
#include "user_dirs.h"

namespace pc::hostlib {
namespace {

// A document's words, each run of spaces and line breaks made one space,
// as Markdown reads it.
std::string words_of(const std::string& relative) {
  std::ifstream in(std::string(PC_SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(in) << relative;
  std::string words, word;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

TEST(Documents, NameTheFoldersTheProgramsUse) {
  UserDirs dirs;
  dirs.pictures = "PICTURES";
  const std::string captures = capture_folder(dirs);
  ASSERT_EQ(captures.rfind("PICTURES/", 0), 0u) << captures;
  const std::string own = captures.substr(std::string("PICTURES/").size()) + "/";

  struct Claim {
    const char* document;
    std::string says;
  };
  const Claim claims[] = {
      {"README.md", "go to the pictures folder's `" + own + "`"},
      {"README.md", "`" + settings_path("~/.config", "PROGRAM") + "`"},
      {"docs/desktop.md", "They go to `" + own + "` in your pictures folder"},
      {"docs/desktop.md", "`" + settings_path("$XDG_CONFIG_HOME", "<program>") + "`"},
      {"docs/desktop.md", "`" + work_folder("~/Documents", "<program>") + "`"},
  };
  for (const Claim& claim : claims) {
    EXPECT_NE(words_of(claim.document).find(claim.says), std::string::npos) << claim.document << ": " << claim.says;
  }

  // --help and the generated tables say it too.
  bool said = false;
  for (const HotkeyEntry& entry : hotkey_table()) {
    if (entry.action == HostAction::screenshot)
      said = std::string(entry.help).find("pictures folder's " + own) != std::string::npos;
  }
  EXPECT_TRUE(said) << "the screenshot key's line does not name " << own;
  for (const OptionEntry& option : option_table(nullptr)) {
    if (option.terms.front() == "--capture-dir DIR") {
      EXPECT_NE(option.manual.find("`" + own + "`"), std::string::npos) << option.manual;
    }
  }
}

}  // namespace
}  // namespace pc::hostlib
