/*
 * Steps past whatever precedes a signal table to its title line, and words the sample list for
 * messages.
 */
#include "SignalTable.h"

TableStart find_title_line(TextFile& file, std::string_view& line) {
  if (!file.next_line(line)) return TableStart::Empty;
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (equal_ignoring_case(section_of(line), "[Header]")) {
    bool data = false;
    while (!data && file.next_line(line)) data = equal_ignoring_case(section_of(line), "[Data]");
    if (!data) return TableStart::NoData;
  }
  // Also serves a file that begins at [Data] without a [Header] block; after such a block, line
  // still holds the [Data] line here.
  if (equal_ignoring_case(section_of(line), "[Data]") && !file.next_line(line)) return TableStart::Empty;
  return TableStart::Title;
}

std::string shown_samples(const std::vector<std::string>& shown, size_t total) {
  std::string text;
  for (const std::string& id : shown) text += (text.empty() ? "" : ", ") + id;
  if (total > shown.size()) text += ", ... (" + std::to_string(total) + " in all)";
  return text;
}
