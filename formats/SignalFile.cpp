#include "SignalFile.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The title is word, or ends with word after a character that is neither a
// letter nor a digit (a sample prefix such as "99HI0698C.").
bool is_or_ends_with(std::string_view title, std::string_view word) {
  if (title.size() < word.size()) return false;
  if (!equal_ignoring_case(title.substr(title.size() - word.size()), word)) return false;
  if (title.size() == word.size()) return true;
  return !std::isalnum(static_cast<unsigned char>(title[title.size() - word.size() - 1]));
}

// Splits line at tabs (tabs true) or at whitespace into fields, up to
// max_fields of them. A tab line is scanned once: the search for its first
// tab also starts the splitting, and no tab past the last field is sought.
void split_fields(std::string_view line, bool tabs, std::vector<std::string_view>& fields, size_t max_fields) {
  fields.clear();
  if (max_fields == 0) return;
  size_t tab = tabs ? line.find('\t') : std::string_view::npos;
  if (tab == std::string_view::npos) {
    size_t i = 0;
    while (fields.size() < max_fields) {
      while (i < line.size() && is_space(line[i])) ++i;
      if (i >= line.size()) break;
      const size_t start = i;
      while (i < line.size() && !is_space(line[i])) ++i;
      fields.push_back(line.substr(start, i - start));
    }
    return;
  }
  size_t start = 0;
  for (;;) {
    fields.push_back(trimmed(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
    if (tab == std::string_view::npos || fields.size() >= max_fields) break;
    start = tab + 1;
    tab = line.find('\t', start);
  }
}

// A finite number making up the whole field, or missing.
bool named_value(std::string_view field, double& value) {
  return parse_real(field, value) && std::isfinite(value);
}

bool is_missing_word(std::string_view w) { return w == "NaN" || w == "nan"; }

}  // namespace

SignalColumn signal_column_of_title(std::string_view title) {
  title = trimmed(title);
  // Besides the vendor's "Name" and "SNP Name", the titles other exports
  // give the marker name.
  for (const char* name : {"Name", "SNP Name", "SNP", "SNP ID", "Marker", "Marker Name"})
    if (equal_ignoring_case(title, name)) return SignalColumn::Name;
  if (is_or_ends_with(title, "Log R Ratio") || is_or_ends_with(title, "LRR")) return SignalColumn::LogRRatio;
  if (is_or_ends_with(title, "B Allele Freq") || is_or_ends_with(title, "B Allele Frequency") ||
      is_or_ends_with(title, "BAF"))
    return SignalColumn::BAlleleFreq;
  if (is_or_ends_with(title, "Position")) return SignalColumn::Position;
  return SignalColumn::Other;
}

bool SignalFile::open(const std::string& path, const std::string& sample_id) {
  layout_ = SignalLayout::ThreeField;
  missing_.clear();
  notes_.clear();
  name_column_ = lrr_column_ = baf_column_ = position_column_ = last_column_ = -1;
  if (!file_.open(path)) return false;

  std::string_view title_line;
  if (!file_.next_line(title_line)) return true;
  // Files saved by spreadsheet programs may begin with a byte order mark.
  if (title_line.substr(0, 3) == "\xEF\xBB\xBF") title_line.remove_prefix(3);
  tabs_ = title_line.find('\t') != std::string_view::npos;
  std::vector<std::string_view> titles;
  split_fields(title_line, tabs_, titles, static_cast<size_t>(-1));
  // The first column of each kind counts; of several LRR or BAF columns (a
  // table of many samples), the one titled with the sample ID.
  std::vector<int> lrr_columns, baf_columns;
  for (size_t i = 0; i < titles.size(); ++i) {
    const int c = static_cast<int>(i);
    switch (signal_column_of_title(titles[i])) {
      case SignalColumn::Name: if (name_column_ < 0) name_column_ = c; break;
      case SignalColumn::LogRRatio: lrr_columns.push_back(c); break;
      case SignalColumn::BAlleleFreq: baf_columns.push_back(c); break;
      case SignalColumn::Position: if (position_column_ < 0) position_column_ = c; break;
      case SignalColumn::Other: break;
    }
  }
  auto choose = [&](const std::vector<int>& columns, const char* kind) {
    if (columns.empty()) return -1;
    int chosen = columns[0];
    for (int c : columns) {
      const std::string_view title = trimmed(titles[c]);
      if (!sample_id.empty() && title.size() > sample_id.size() && title.substr(0, sample_id.size()) == sample_id &&
          !std::isalnum(static_cast<unsigned char>(title[sample_id.size()]))) {
        chosen = c;
        break;
      }
    }
    if (columns.size() > 1)
      notes_ += std::string(notes_.empty() ? "" : "; ") + "it has " + std::to_string(columns.size()) + " " + kind +
                " columns, and column " + std::to_string(chosen + 1) + " (\"" +
                std::string(trimmed(titles[chosen])) + "\") is used";
    return chosen;
  };
  lrr_column_ = choose(lrr_columns, "Log R Ratio");
  baf_column_ = choose(baf_columns, "B Allele Freq");
  if (name_column_ < 0 && lrr_column_ < 0 && baf_column_ < 0) {
    position_column_ = -1;
    notes_.clear();
    return true;  // a header of the three-field layout
  }
  layout_ = SignalLayout::Named;
  const std::pair<int, const char*> needed[3] = {
      {name_column_, "Name"}, {lrr_column_, "Log R Ratio"}, {baf_column_, "B Allele Freq"}};
  for (const auto& [column, title] : needed)
    if (column < 0) missing_ += (missing_.empty() ? "" : ", ") + std::string(title);
  for (int c : {name_column_, lrr_column_, baf_column_, position_column_})
    if (c > last_column_) last_column_ = c;
  return true;
}

bool SignalFile::next(SignalRecord& record) {
  if (layout_ == SignalLayout::ThreeField) return next_three_field(record);
  if (!missing_.empty()) return false;
  return next_named(record);
}

bool SignalFile::next_three_field(SignalRecord& record) {
  std::string_view line;
  while (file_.next_line(line)) {
    std::string_view words[3];
    if (split_words(line, words, 3) < 3) continue;
    record.name = words[0];
    record.has_position = false;
    record.missing = true;
    record.baf = 0.0;
    record.lrr = -1000.0;
    if (!is_missing_word(words[1]) && !is_missing_word(words[2])) {
      const double baf = word_to_real(words[1]);
      const double lrr = word_to_real(words[2]);
      // Other spellings of not-a-number ("NAN", "-nan") convert to a value
      // that is not a number; it means missing just as "NaN" does.
      if (!std::isnan(baf) && !std::isnan(lrr)) {
        record.missing = false;
        record.baf = baf;
        record.lrr = lrr;
      }
    }
    return true;
  }
  return false;
}

bool SignalFile::next_named(SignalRecord& record) {
  std::vector<std::string_view>& fields = fields_;
  std::string_view line;
  while (file_.next_line(line)) {
    split_fields(line, tabs_, fields, static_cast<size_t>(last_column_) + 1);
    const int got = static_cast<int>(fields.size());
    if (got <= name_column_ || got <= lrr_column_ || got <= baf_column_) continue;
    record.name = fields[name_column_];
    if (record.name.empty()) continue;
    double lrr, baf;
    record.missing = !named_value(fields[lrr_column_], lrr) || !named_value(fields[baf_column_], baf);
    record.lrr = record.missing ? -1000.0 : lrr;
    record.baf = record.missing ? 0.0 : baf;
    record.has_position = position_column_ >= 0 && got > position_column_ &&
                          parse_int(fields[position_column_], record.position);
    return true;
  }
  return false;
}
