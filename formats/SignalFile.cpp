#include "SignalFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "CompressedText.h"
#include "VcfSignal.h"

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

// The first tab from p on before end, or end. The bytes up to limit (at or
// past end) may be read: eight of them are looked at in one step, without a
// branch for each.
const char* find_tab(const char* p, const char* end, const char* limit) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const uint64_t ones = 0x0101010101010101ull;
  while (p < end && limit - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t x = word ^ (ones * '\t');  // a tab gives a zero byte
    // The lowest byte flagged is the first zero byte (a borrow can only
    // flag bytes above it).
    const uint64_t zero = (x - ones) & ~x & (ones << 7);
    if (zero != 0) {
      const char* tab = p + (__builtin_ctzll(zero) >> 3);
      return tab < end ? tab : end;
    }
    p += 8;
  }
#else
  (void)limit;
#endif
  while (p < end && *p != '\t') ++p;
  return p < end ? p : end;
}

// Splits line at tabs into at most max_fields fields, each trimmed of
// whitespace, written from fields on, and returns how many; 0 for a line
// without a tab (or max_fields 0). No tab past the last field is sought.
size_t split_at_tabs(std::string_view line, std::string_view* fields, size_t max_fields) {
  const char* start = line.data();
  const char* const end = start + line.size();
  const char* tab = find_tab(start, end, end);
  if (tab == end || max_fields == 0) return 0;
  size_t count = 0;
  for (;;) {
    fields[count++] = trimmed(std::string_view(start, static_cast<size_t>(tab - start)));
    if (tab == end || count >= max_fields) return count;
    start = tab + 1;
    tab = find_tab(start, end, end);
  }
}

// Splits line into at most max_fields fields from fields on and returns how
// many: at tabs when tabs is true and the line holds one, otherwise at
// whitespace.
size_t split_fields(std::string_view line, bool tabs, std::string_view* fields, size_t max_fields) {
  const size_t count = tabs ? split_at_tabs(line, fields, max_fields) : 0;
  if (count > 0) return count;
  const int most = static_cast<int>(std::min<size_t>(max_fields, line.size()));
  return static_cast<size_t>(split_words(line, fields, most));
}

// A finite number making up the whole field, or missing.
bool named_value(std::string_view field, double& value) {
  return parse_real(field, value) && std::isfinite(value);
}

bool is_missing_word(std::string_view w) { return w == "NaN" || w == "nan"; }

// The section a line of a final report opens ("[Header]", "[Data]"): its
// first field, trimmed, as spreadsheet programs may pad it with separators.
std::string_view section_of(std::string_view line) {
  line = trimmed(line);
  const size_t end = line.find_first_of("\t,");
  return trimmed(line.substr(0, end));
}

// Sample IDs a message shows of a file holding many.
const size_t kShownSamples = 8;

// "A, B, C" of the first few IDs, "..." and the count after them when there
// are more.
std::string shown_samples(const std::vector<std::string>& shown, size_t total) {
  std::string text;
  for (const std::string& id : shown) text += (text.empty() ? "" : ", ") + id;
  if (total > shown.size()) text += ", ... (" + std::to_string(total) + " in all)";
  return text;
}

// The sample a column's title names before its kind ("S1" of "S1.Log R
// Ratio"); empty for a title without one.
std::string_view title_sample(std::string_view title) {
  for (const char* word : {"Log R Ratio", "LRR", "B Allele Frequency", "B Allele Freq", "BAF"}) {
    const size_t n = std::strlen(word);
    if (title.size() > n && is_or_ends_with(title, word)) return trimmed(title.substr(0, title.size() - n - 1));
  }
  return std::string_view();
}

}  // namespace

SignalColumn signal_column_of_title(std::string_view title) {
  title = trimmed(title);
  // Besides the vendor's "Name" and "SNP Name", the titles other exports
  // give the marker name.
  for (const char* name : {"Name", "SNP Name", "SNP", "SNP ID", "Marker", "Marker Name"})
    if (equal_ignoring_case(title, name)) return SignalColumn::Name;
  if (equal_ignoring_case(title, "Sample ID")) return SignalColumn::SampleId;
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
  other_sample_.clear();
  error_.clear();
  path_ = path;
  sample_.clear();
  name_column_ = lrr_column_ = baf_column_ = position_column_ = sample_column_ = last_column_ = -1;
  vcf_.reset();
  if (is_vcf_input(path)) {
    layout_ = SignalLayout::Named;
    vcf_ = std::make_shared<VcfSignal>();
    if (vcf_->open(path, sample_id)) {
      notes_ = vcf_->notes();
      return true;
    }
    error_ = vcf_->error();
    return false;
  }
  if (!open_text(file_, path, error_)) return false;

  std::string_view title_line;
  if (!file_.next_line(title_line)) return true;
  // Files saved by spreadsheet programs may begin with a byte order mark.
  if (title_line.substr(0, 3) == "\xEF\xBB\xBF") title_line.remove_prefix(3);
  // The vendor's full final report: a [Header] block of key and value
  // lines, then its table after a [Data] line.
  const std::string_view section = section_of(title_line);
  if (equal_ignoring_case(section, "[Header]")) {
    bool data = false;
    while (!data && file_.next_line(title_line)) data = equal_ignoring_case(section_of(title_line), "[Data]");
    if (!data) {
      error_ = "its [Header] block is followed by no [Data] line, so it holds no table of values";
      return false;
    }
  }
  if (equal_ignoring_case(section_of(title_line), "[Data]") && !file_.next_line(title_line)) return true;
  tabs_ = title_line.find('\t') != std::string_view::npos;
  // A line of n characters has at most n + 1 fields.
  std::vector<std::string_view> titles(title_line.size() + 1);
  titles.resize(split_fields(title_line, tabs_, titles.data(), titles.size()));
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
      case SignalColumn::SampleId: if (sample_column_ < 0) sample_column_ = c; break;
      case SignalColumn::Other: break;
    }
  }
  bool sample_absent = false;
  auto choose = [&](const std::vector<int>& columns, const char* kind) {
    if (columns.empty()) return -1;
    int chosen = columns[0];
    bool titled = false;
    for (int c : columns) {
      const std::string_view title = trimmed(titles[c]);
      if (!sample_id.empty() && title.size() > sample_id.size() && title.substr(0, sample_id.size()) == sample_id &&
          !std::isalnum(static_cast<unsigned char>(title[sample_id.size()]))) {
        chosen = c;
        titled = true;
        break;
      }
    }
    // A table of many samples without the one asked for has nothing of it.
    if (columns.size() > 1 && !sample_id.empty() && !titled) sample_absent = true;
    if (columns.size() > 1)
      notes_ += std::string(notes_.empty() ? "" : "; ") + "it has " + std::to_string(columns.size()) + " " + kind +
                " columns, and column " + std::to_string(chosen + 1) + " (\"" +
                std::string(trimmed(titles[chosen])) + "\") is used";
    return chosen;
  };
  lrr_column_ = choose(lrr_columns, "Log R Ratio");
  baf_column_ = choose(baf_columns, "B Allele Freq");
  // One sample's columns titled with another sample's ID.
  for (const std::vector<int>* columns : {&lrr_columns, &baf_columns}) {
    if (sample_id.empty() || columns->size() != 1 || !other_sample_.empty()) continue;
    const std::string_view id = title_sample(trimmed(titles[(*columns)[0]]));
    if (!id.empty() && id != sample_id) other_sample_ = std::string(id);
  }
  if (name_column_ < 0 && lrr_column_ < 0 && baf_column_ < 0) {
    position_column_ = sample_column_ = -1;
    notes_.clear();
    return true;  // a header of the three-field layout
  }
  layout_ = SignalLayout::Named;
  if (sample_absent) {
    const std::vector<int>& columns = lrr_columns.size() > 1 ? lrr_columns : baf_columns;
    std::vector<std::string> shown;
    for (int c : columns) {
      const std::string_view id = title_sample(trimmed(titles[c]));
      if (shown.size() < kShownSamples) shown.emplace_back(id.empty() ? "(none)" : std::string(id));
    }
    notes_.clear();
    error_ = "it has no columns of sample " + sample_id + ", the sample ID the file list gives; its " +
             std::to_string(columns.size()) + " " + (columns == lrr_columns ? "Log R Ratio" : "B Allele Freq") +
             " columns are titled with the samples " + shown_samples(shown, columns.size());
    return false;
  }
  // One Log R Ratio and one B Allele Freq column beside a Sample ID column:
  // a row per marker and sample (the long final report). With a sample ID
  // asked for, only that sample's rows are read.
  const bool by_sample = sample_column_ >= 0 && !sample_id.empty() && lrr_columns.size() == 1 &&
                         baf_columns.size() == 1 && name_column_ >= 0;
  if (by_sample) {
    sample_ = sample_id;
    if (!find_sample()) return false;
  } else {
    sample_column_ = -1;
  }
  const std::pair<int, const char*> needed[3] = {
      {name_column_, "Name"}, {lrr_column_, "Log R Ratio"}, {baf_column_, "B Allele Freq"}};
  for (const auto& [column, title] : needed)
    if (column < 0) missing_ += (missing_.empty() ? "" : ", ") + std::string(title);
  for (int c : {name_column_, lrr_column_, baf_column_, position_column_, sample_column_})
    if (c > last_column_) last_column_ = c;
  fields_.resize(static_cast<size_t>(last_column_) + 1);
  column_kinds_.assign(fields_.size(), SignalColumn::Other);
  if (lrr_column_ >= 0) column_kinds_[static_cast<size_t>(lrr_column_)] = SignalColumn::LogRRatio;
  if (baf_column_ >= 0) column_kinds_[static_cast<size_t>(baf_column_)] = SignalColumn::BAlleleFreq;
  return true;
}

bool SignalFile::find_sample() {
  // The rows are looked through for the sample's first; the samples passed
  // on the way are what a message names when it holds none. Reading then
  // starts again after the title line.
  const long title_line = file_.line();
  std::vector<std::string_view> fields(static_cast<size_t>(sample_column_) + 1);
  std::vector<std::string> shown;
  std::unordered_set<std::string_view> seen;
  std::string_view last;
  bool found = false;
  std::string_view line;
  while (!found && file_.next_line(line)) {
    const size_t got = split_fields(line, tabs_, fields.data(), fields.size());
    if (got < fields.size()) continue;
    const std::string_view id = fields.back();
    if (id == sample_) found = true;
    else if (id != last && !id.empty() && seen.insert(id).second && shown.size() < kShownSamples)
      shown.emplace_back(id);
    last = id;
  }
  if (!found && seen.size() == 1) {
    // A file of one sample, under another ID: its rows are read, as from a
    // file without a Sample ID column.
    notes_ = "its Sample ID column names one sample, " + shown[0] + ", not " + sample_ +
             " as the file list does; its rows are read";
    other_sample_ = shown[0];
    sample_column_ = -1;
    sample_.clear();
  } else if (!found) {
    error_ = "it holds no rows of sample " + sample_ + ", the sample ID the file list gives; its Sample ID " +
             "column names " + std::to_string(seen.size()) + " sample(s)" +
             (seen.empty() ? std::string() : ": " + shown_samples(shown, seen.size()));
    return false;
  }
  file_.rewind();
  for (long l = 0; l < title_line; ++l) file_.skip_line();
  return true;
}

long SignalFile::line() const { return vcf_ ? vcf_->line() : file_.line(); }

bool SignalFile::next(SignalRecord& record) {
  if (!error_.empty()) return false;  // a file that could not be taken has no records
  if (vcf_) return vcf_->next(record);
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

namespace {

// A number field: from p on, up to the next tab or end. A plain decimal
// filling it is converted where it is read; any other text is trimmed and
// converted as a whole. Returns the field's end.
const char* number_field(const char* p, const char* end, const char* limit, bool& ok, double& value) {
  const char* const after = parse_short_decimal(p, end, value);
  if (after && (after == end || *after == '\t')) {
    ok = true;
    return after;
  }
  const char* const tab = find_tab(p, end, limit);
  ok = named_value(trimmed(std::string_view(p, static_cast<size_t>(tab - p))), value);
  return tab;
}

}  // namespace

bool SignalFile::tab_fields(std::string_view line, NamedFields& f, SignalRecord& record) const {
  const char* p = line.data();
  const char* const end = p + line.size();
  // The line lies in the file's text, which may be read to its end.
  const char* const limit = file_.text().data() + file_.text().size();
  for (int column = 0;; ++column) {
    const char* const start = p;
    switch (column_kinds_[static_cast<size_t>(column)]) {
      case SignalColumn::LogRRatio: p = number_field(start, end, limit, f.lrr_ok, record.lrr); break;
      case SignalColumn::BAlleleFreq: p = number_field(start, end, limit, f.baf_ok, record.baf); break;
      default: {
        p = find_tab(start, end, limit);
        const std::string_view field = trimmed(std::string_view(start, static_cast<size_t>(p - start)));
        if (column == name_column_) f.name = field;
        else if (column == position_column_) f.position = field;
        else if (column == sample_column_) {
          f.sample = field;
          // Another sample's row: nothing more of it is needed.
          if (field != sample_) return true;
        }
      }
    }
    if (column == last_column_) return true;
    if (p == end) return false;
    ++p;
  }
}

bool SignalFile::next_named(SignalRecord& record) {
  std::string_view* const fields = fields_.data();
  std::string_view line;
  while (file_.next_line(line)) {
    // Most lines hold every column of the title line, split at tabs: their
    // fields are taken in one scan, without being stored. The others are
    // split as a whole.
    NamedFields f;
    f.has_position = position_column_ >= 0;
    if (!tabs_ || !tab_fields(line, f, record)) {
      f = NamedFields();
      f.has_position = position_column_ >= 0;
      const int got = static_cast<int>(split_fields(line, tabs_, fields, fields_.size()));
      if (got <= name_column_ || got <= lrr_column_ || got <= baf_column_ || got <= sample_column_) continue;
      if (sample_column_ >= 0) f.sample = fields[sample_column_];
      f.name = fields[name_column_];
      f.lrr_ok = named_value(fields[lrr_column_], record.lrr);
      f.baf_ok = named_value(fields[baf_column_], record.baf);
      f.has_position = f.has_position && got > position_column_;
      if (f.has_position) f.position = fields[position_column_];
    }
    if (f.name.empty()) continue;
    // Of a table of many samples' rows, those of the sample asked for.
    if (sample_column_ >= 0 && f.sample != sample_) continue;
    record.name = f.name;
    record.missing = !f.lrr_ok || !f.baf_ok;
    if (record.missing) {
      record.lrr = -1000.0;
      record.baf = 0.0;
    }
    record.has_position = f.has_position && parse_int(f.position, record.position);
    return true;
  }
  return false;
}
