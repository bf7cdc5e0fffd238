// What the readers of a signal file's table (SignalFile for LRR and BAF,
// SignalGenotypes for the genotype columns) share: titles compared without
// regard to case or padding, a sample prefix before a title ("S1.GType"),
// and the vendor's final report, whose table follows a [Header] block and
// a [Data] line.
#ifndef FORMATS_SIGNALTABLE_H
#define FORMATS_SIGNALTABLE_H

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The title is word, or ends with word after a character that is neither a
// letter nor a digit (a sample prefix such as "99HI0698C."); prefix gets
// what comes before that character, trimmed (empty for the word alone).
inline bool is_or_ends_with(std::string_view title, std::string_view word, std::string_view& prefix) {
  if (title.size() < word.size()) return false;
  if (!equal_ignoring_case(title.substr(title.size() - word.size()), word)) return false;
  prefix = std::string_view();
  if (title.size() == word.size()) return true;
  const size_t sep = title.size() - word.size() - 1;
  if (std::isalnum(static_cast<unsigned char>(title[sep]))) return false;
  prefix = trimmed(title.substr(0, sep));
  return true;
}

inline bool is_or_ends_with(std::string_view title, std::string_view word) {
  std::string_view prefix;
  return is_or_ends_with(title, word, prefix);
}

// The section a line of a final report opens ("[Header]", "[Data]"): its
// first field, trimmed, as spreadsheet programs may pad it with separators.
inline std::string_view section_of(std::string_view line) {
  line = trimmed(line);
  const size_t end = line.find_first_of("\t,");
  return trimmed(line.substr(0, end));
}

// Sample IDs a message shows of a file holding many.
const size_t kShownSamples = 8;

// "A, B, C" of the first few IDs, "..." and the count after them when there
// are more.
std::string shown_samples(const std::vector<std::string>& shown, size_t total);

enum class TableStart { Title, Empty, NoData };

// Reads up to the table's title line into line: past a byte order mark
// (files saved by spreadsheet programs may begin with one) and a final
// report's [Header] block and [Data] line. Empty when the file holds no
// line (or nothing after [Data]); NoData for a [Header] block that no
// [Data] line ends.
TableStart find_title_line(TextFile& file, std::string_view& line);

#endif
