/*
 * Turns the title line of a signal table into a map of column numbers for reading genotypes.
 * read_genotype_titles finds that line, splits it with split_fields and has sort_titles file each
 * title under the marker name, place, sample ID or one of four codings. complete_coding then
 * settles on one coding for the whole table, and only that coding's sample columns are handed
 * over. Columns are counted from 0, and -1 means not found.
 */
#include "SignalGenotypeColumns.h"

#include <algorithm>

#include "ShownText.h"
#include "SignalTable.h"

// The index doubles as the GenotypeCoding value and as the order of preference, so the words and
// the enum must be reordered together.
const char* const kCodingWords[4] = {"GType", "AB", "Top", "Forward"};

namespace {

// The genotype column kind a title names: coding and which column (0
// GType, 1 Allele1, 2 Allele2); false for another title.
bool genotype_title(std::string_view title, GenotypeCoding& coding, int& which,
                    std::string_view& prefix) {
  title = trimmed(title);
  if (is_or_ends_with(title, "GType", prefix)) {
    coding = GenotypeCoding::GType;
    which = 0;
    return true;
  }
  // Starts at 1 because GType, coding 0, has no allele pair. A title ending in "Allele2 - Top" is
  // met at strand 2, allele 2.
  for (int strand = 1; strand < 4; ++strand)
    for (int allele = 1; allele <= 2; ++allele) {
      const std::string word = "Allele" + std::to_string(allele) + " - " + kCodingWords[strand];
      if (is_or_ends_with(title, word, prefix)) {
        coding = static_cast<GenotypeCoding>(strand);
        which = allele;
        return true;
      }
    }
  return false;
}

bool is_name_title(std::string_view t) {
  for (const char* name : {"Name", "SNP Name", "SNP", "SNP ID", "Marker", "Marker Name"})
    if (equal_ignoring_case(t, name)) return true;
  return false;
}

// Sorts each title into the table's columns; sets gets, per coding, the
// samples' columns in title order.
void sort_titles(const std::vector<std::string>& titles, GenotypeTable& table,
                 std::vector<GenotypeColumns> (&sets)[4]) {
  for (size_t i = 0; i < titles.size(); ++i) {
    const int c = static_cast<int>(i);
    const std::string_view t = titles[i];
    GenotypeCoding coding;
    int which = 0;
    std::string_view prefix;
    if (is_name_title(t)) {
      if (table.name < 0) table.name = c;
    } else if (equal_ignoring_case(t, "Chr") || equal_ignoring_case(t, "Chromosome")) {
      if (table.chr < 0) table.chr = c;
    } else if (equal_ignoring_case(t, "Position")) {
      if (table.pos < 0) table.pos = c;
    } else if (equal_ignoring_case(t, "Sample ID")) {
      if (table.sample_col < 0) table.sample_col = c;
    } else if (genotype_title(t, coding, which, prefix)) {
      std::vector<GenotypeColumns>& list = sets[static_cast<int>(coding)];
      // Columns belong to the same sample when their prefixes are equal, so an allele pair need
      // not stand side by side. Titles without a prefix share one entry.
      auto at = std::find_if(list.begin(), list.end(),
                             [&](const GenotypeColumns& g) { return g.prefix == prefix; });
      if (at == list.end()) {
        // The prefix is copied into a string of its own, since the table outlives the local
        // titles.
        list.push_back(GenotypeColumns{std::string(prefix), -1, -1});
        at = list.end() - 1;
      }
      if (which == 2) at->second = c;
      else if (at->first < 0) at->first = c;
    }
  }
}

// The coding used: the first of GType, AB, Top, Forward with complete
// columns; -1 for none.
int complete_coding(std::vector<GenotypeColumns> (&sets)[4]) {
  for (int k = 0; k < 4; ++k) {
    std::vector<GenotypeColumns>& list = sets[k];
    // Samples lacking a needed column are dropped here, in the caller's lists. With Allele1 - AB
    // alone but both Top columns, the AB list becomes empty and 2 is returned.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const GenotypeColumns& g) {
                                return g.first < 0 || (k > 0 && g.second < 0);
                              }),
               list.end());
    if (!list.empty()) return k;
  }
  return -1;
}

}  // namespace

size_t split_fields(std::string_view line, bool tabs, std::vector<std::string_view>& fields) {
  fields.clear();
  if (tabs && line.find('\t') != std::string_view::npos) {
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      // After the last tab the count is npos, which takes the rest of the line. Empty fields are
      // kept so that column numbers hold: "a", two tabs and "b" give three fields.
      fields.push_back(trimmed(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  } else {
    split_words(line, fields);
  }
  return fields.size();
}

// Expects a fresh table: sort_titles fills a column number only while it is negative, so values
// left from another file would stay.
bool read_genotype_titles(TextFile& file, const std::string& path, GenotypeTable& table, std::string& error) {
  std::string_view line;
  switch (find_title_line(file, line)) {
    case TableStart::NoData:
      error = path + ": its [Header] block is followed by no [Data] line, so it holds no table";
      return false;
    case TableStart::Empty:
      error = path + ": the file is empty; it holds no genotypes";
      return false;
    case TableStart::Title: break;
  }
  // Taken before any further line is read, while the file's line number is still that of the
  // titles.
  table.title_line = file.line();
  table.tabs = line.find('\t') != std::string_view::npos;
  std::vector<std::string_view> fields;
  std::vector<std::string> titles;
  split_fields(line, table.tabs, fields);
  for (std::string_view f : fields) titles.emplace_back(f);
  std::vector<GenotypeColumns> sets[4];
  sort_titles(titles, table, sets);
  const int use = complete_coding(sets);
  // When both are lacking, the message names the marker name column.
  if (use < 0 || table.name < 0) {
    std::string shown;
    for (size_t i = 0; i < titles.size() && i < 12; ++i)
      shown += (i ? ", " : "") + shown_word(titles[i]);
    if (titles.size() > 12) shown += ", ...";
    error = path + " line " + std::to_string(table.title_line) + ": " +
            (table.name < 0 ? std::string("no marker name column (Name or SNP Name)")
                            : std::string("no genotype column (GType, or Allele1 and Allele2 - AB, "
                                          "Top or Forward)")) +
            " among its columns: " + shown;
    return false;
  }
  table.coding = static_cast<GenotypeCoding>(use);
  table.samples = std::move(sets[use]);
  return true;
}
