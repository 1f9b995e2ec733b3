// A table a user reads in several places (--help, a manual page, the README),
// printed by a small tool of the build as JSON for docs/doc_tables.py, which
// writes it into every document that has a place marked for it. A table is
// declared once in the code that acts on it; its tool only hands it on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pc::docs {

struct DocRow {
  std::vector<std::string> terms;  // what the user types: "--scale N", "Ctrl+F5"
  std::string text;                // one line: --help, a README table
  std::string manual;              // the manual page's paragraph; `x` set apart
};

struct DocTable {
  std::string name;                  // "zolt/options": SCOPE/TABLE, as the documents' markers name it
  std::string term_head, text_head;  // a Markdown table's column heads
  std::vector<DocRow> rows;
};

inline std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// {"NAME": {"heads": [TERM, TEXT], "rows": [{"terms": [...], "text": ..., "manual": ...}]}}
inline std::string tables_json(const std::vector<DocTable>& tables) {
  std::string json = "{";
  for (const DocTable& table : tables) {
    if (json.size() > 1) json += ",";
    json += "\n  " + json_string(table.name) + ": {\"heads\": [" + json_string(table.term_head) + ", " +
            json_string(table.text_head) + "], \"rows\": [";
    const char* between = "\n    ";
    for (const DocRow& row : table.rows) {
      json += between;
      between = ",\n    ";
      json += "{\"terms\": [";
      for (std::size_t i = 0; i < row.terms.size(); ++i) json += (i ? ", " : "") + json_string(row.terms[i]);
      json += "], \"text\": " + json_string(row.text) + ", \"manual\": " + json_string(row.manual) + "}";
    }
    json += "]}";
  }
  return json + "\n}\n";
}

}  // namespace pc::docs
