// Prints the host's tables for docs/doc_tables.py: built once for every
// option a program can have ("host/options", "host/window-keys") and once a
// program, with its pace, name and screensaver ("PROGRAM/options").
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "doc_table.h"
#include "hotkeys.h"

namespace {

// With a null program the table is the shared one; with a program's info it is that program's own.
// Entries keep the order of option_table, which is the order of the printed rows.
pc::docs::DocTable options_table(std::string name, const pc::ProgramInfo* program) {
  pc::docs::DocTable table{std::move(name), "option", "what it does", {}};
  for (const pc::hostlib::OptionEntry& entry : pc::hostlib::option_table(program)) {
    table.rows.push_back({entry.terms, entry.help, entry.manual});
  }
  return table;
}

#ifndef PC_DOC_PROGRAM
pc::docs::DocTable window_keys_table() {
  pc::docs::DocTable table{"host/window-keys", "keys", "what they do", {}};
  for (const pc::hostlib::HotkeyEntry& hotkey : pc::hostlib::hotkey_table()) {
    pc::docs::DocRow row{{}, hotkey.help, hotkey.manual};
    std::string_view keys = hotkey.keys;
    // Each pass copies out the text before a comma and blank, then drops it with both separator
    // characters. "F5, Ctrl+F5" gives "F5" here and leaves "Ctrl+F5" for after the loop; a comma
    // without a blank does not split.
    for (auto comma = keys.find(", "); comma != std::string_view::npos; comma = keys.find(", ")) {
      row.terms.emplace_back(keys.substr(0, comma));
      keys.remove_prefix(comma + 2);
    }
    // What follows the last separator, or the whole text when there is none, so a row has at least
    // one term.
    row.terms.emplace_back(keys);
    table.rows.push_back(row);
  }
  return table;
}
#endif

}  // namespace

#ifdef PC_DOC_PROGRAM
int main() {
  std::fputs(pc::docs::tables_json({options_table(std::string(program_info.name) + "/options", &program_info)}).c_str(),
             stdout);
  return 0;
}
#else
int main() {
  std::fputs(pc::docs::tables_json({options_table("host/options", nullptr), window_keys_table()}).c_str(), stdout);
  return 0;
}
#endif
