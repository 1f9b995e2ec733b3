// Prints quorimax-render's option table for docs/doc_tables.py
// ("quorimax-render/options"): the rows its parser and --help read.
#include <cstdio>
#include <string>
#include <vector>

#include "doc_table.h"
#include "render_options.h"

int main() {
  pc::docs::DocTable table{"quorimax-render/options", "option", "what it does", {}};
  for (const quorimax::render::RenderOptionRow& row : quorimax::render::render_option_table()) {
    // Spells one form of the option as the user types it. With value name "FILE", "-o" becomes "-o
    // FILE"; a null value name leaves the bare option.
    const auto term = [&row](const char* name) {
      return row.value_name != nullptr ? std::string(name) + " " + row.value_name : std::string(name);
    };
    std::vector<std::string> terms;
    // The short form, where there is one, comes before the long form in the terms.
    if (row.short_name != nullptr) terms.push_back(term(row.short_name));
    terms.push_back(term(row.name));
    table.rows.push_back({terms, row.help, row.manual});
  }
  std::fputs(pc::docs::tables_json({table}).c_str(), stdout);
  return 0;
}
