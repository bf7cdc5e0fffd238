/*
 * Reads two kinds of truth file, one of CNVs and one of founder haplotype stretches, into line
 * structs. Both readers follow the same path: read_records wraps each line in a Record, the field
 * count is checked, Record::ints parses the numbers, check_span tests what both kinds share, and
 * then come the checks of the kind itself. The first bad line stops the reading, with error naming
 * the file and line, and out then still holds the lines before it.
 */
#include "TruthFiles.h"

#include <string_view>

#include "ChromosomeX.h"
#include "ShownText.h"
#include "TextFile.h"
#include "WordRecords.h"

namespace {

using Words = std::vector<std::string_view>;

// Borrows the path and words, so it is valid only during the call that receives it. Text to be
// kept must be copied, as is done for id.
struct Record {
  const std::string& path;
  long line;
  const Words& words;

  std::string where() const { return path + " line " + std::to_string(line); }

  // Reads the listed fields (0-based) into the listed ints.
  bool ints(std::initializer_list<std::pair<size_t, int*>> fields, std::string& error) const {
    // Indexes words without a bounds check, so the caller must test the number of fields first.
    // Messages count fields from 1: index 2 is reported as field 3. After a failure the ints
    // before the bad one are already set.
    for (const auto& f : fields) {
      if (!parse_int(words[f.first], *f.second)) {
        error = where() + ": field " + std::to_string(f.first + 1) + " is not a whole number: '" +
                shown_word(words[f.first]) + "'";
        return false;
      }
    }
    return true;
  }
};

// Hands every record to take(record), which returns false with error set
// to stop.
template <class Take>
bool read_records(const std::string& path, std::string& error, Take take) {
  return for_each_word_record(path, "truth file", error, [&](long line, const Words& words) {
    return take(Record{path, line, words});
  });
}

bool check_span(const Record& r, const TruthSpan& t, std::string& error) {
  if (t.member < 1 || t.member > 1000) {
    error = r.where() + ": member " + std::to_string(t.member) + " is not a file-list position";
    return false;
  }
  // Equal ends pass, so a span may be a single marker. The marker is named when both orders are
  // wrong.
  if (t.last < t.first || t.last_pos < t.first_pos) {
    const char* what = t.last < t.first ? "marker" : "position";
    error = r.where() + ": last " + what + " lies before first " + what;
    return false;
  }
  return true;
}

}  // namespace

bool read_truth_cnv_file(const std::string& path, std::vector<TruthCnvLine>& out,
                         std::string& error) {
  out.clear();
  return read_records(path, error, [&](const Record& r) {
    if (r.words.size() != 13) {
      error = r.where() + ": " + std::to_string(r.words.size()) +
              " fields, but a truth line has 13 (member id chr first last markers first_pos "
              "last_pos first_name last_name cn origin founder_hap)";
      return false;
    }
    TruthCnvLine t;
    t.line = r.line;
    // Fields 1, 8, 9 and 11 are text and are left out here; the marker names in 8 and 9 are not
    // stored.
    if (!r.ints({{0, &t.member}, {2, &t.chr}, {3, &t.first}, {4, &t.last}, {5, &t.markers},
                 {6, &t.first_pos}, {7, &t.last_pos}, {10, &t.cn}, {12, &t.founder_hap}},
                error) ||
        !check_span(r, t, error))
      return false;
    // Copy number 2 on chromosome 5 is refused, while the same value on X passes.
    if (t.cn < 0 || t.cn > 4 || (t.cn == 2 && t.chr != kChromosomeX)) {
      error = r.where() + ": copy number " + std::to_string(t.cn) +
              " is not a CNV copy number (0, 1, 3 or 4; on X also 2)";
      return false;
    }
    const std::string_view origin = r.words[11];
    if (origin != "inherited" && origin != "denovo") {
      error = r.where() + ": origin must be inherited or denovo, got '" + shown_word(origin) + "'";
      return false;
    }
    t.denovo = origin == "denovo";
    if (t.founder_hap < 0 || t.founder_hap > 4) {
      error = r.where() + ": founder haplotype " + std::to_string(t.founder_hap) +
              " is not 0..4";
      return false;
    }
    t.id = std::string(r.words[1]);
    out.push_back(std::move(t));
    return true;
  });
}

bool read_truth_haplotypes_file(const std::string& path, std::vector<TruthStretchLine>& out,
                                std::string& error) {
  out.clear();
  return read_records(path, error, [&](const Record& r) {
    if (r.words.size() != 11) {
      error = r.where() + ": " + std::to_string(r.words.size()) +
              " fields, but a truth line has 11 (member id chr first last first_pos last_pos "
              "first_name last_name paternal maternal)";
      return false;
    }
    TruthStretchLine s;
    s.line = r.line;
    if (!r.ints({{0, &s.member}, {2, &s.chr}, {3, &s.first}, {4, &s.last}, {5, &s.first_pos},
                 {6, &s.last_pos}, {9, &s.paternal}, {10, &s.maternal}},
                error) ||
        !check_span(r, s, error))
      return false;
    // The two ranges do not overlap, so swapped columns, such as 3 and 1, are refused.
    if ((s.paternal != 1 && s.paternal != 2) || (s.maternal != 3 && s.maternal != 4)) {
      error = r.where() + ": founder haplotypes " + std::to_string(s.paternal) + " and " +
              std::to_string(s.maternal) + " are not one of 1, 2 and one of 3, 4";
      return false;
    }
    s.id = std::string(r.words[1]);
    out.push_back(std::move(s));
    return true;
  });
}
