/*
 * Reads a CNV calls file record by record into CallsLine values. The field count of a line fixes
 * its member count, and from that Layout works out where each group of fields begins. FieldReader
 * converts the numbers and words the messages; a failed check sets error and passes false up to
 * the record callback. Lines accepted before a bad one are still in the output when the read
 * fails.
 */
#include "CallsFile.h"

#include <string_view>

#include "ShownText.h"
#include "TextFile.h"
#include "WordRecords.h"

namespace {

using Words = std::vector<std::string_view>;

// Field positions of a line for m members.
struct Layout {
  int members;
  // Positions count from 0. For four members the labels take 9 to 16, the founder states 17 to 20,
  // the de novo digits 21 and 22, the copy numbers 23 to 26 and the score 27, which makes 28
  // fields.
  size_t labels() const { return 9; }
  size_t states() const { return 9 + 2 * members; }
  size_t denovo() const { return states() + 4; }
  size_t cn() const { return denovo() + members - 2; }
  size_t score() const { return cn() + members; }
  size_t fields() const { return score() + 1; }
};

// Keeps references to the path and the words, so it must not outlive the record it reads. Fields
// are indexed without a bounds check: the caller has to match the word count to the member count
// first.
class FieldReader {
 public:
  FieldReader(const std::string& path, long line, const Words& words)
      : path_(path), line_(line), words_(words) {}

  std::string where() const { return path_ + " line " + std::to_string(line_); }

  bool get(size_t k, const char* what, int& value, std::string& error) const {
    if (parse_int(words_[k], value)) return true;
    error = where() + ": field " + std::to_string(k + 1) + " (" + what +
            ") is not a whole number: '" + shown_word(words_[k]) + "'";
    return false;
  }

  // Fields from..from+count-1, each within lo..hi.
  bool get_range(size_t from, int count, const char* what, int lo, int hi,
                 std::vector<int>& out, std::string& error) const {
    out.resize(count);
    for (int k = 0; k < count; ++k) {
      if (!get(from + k, what, out[k], error)) return false;
      if (out[k] < lo || out[k] > hi) {
        error = where() + ": " + what + " " + std::to_string(out[k]) + " (field " +
                std::to_string(from + k + 1) + ") is outside " + std::to_string(lo) + ".." +
                std::to_string(hi);
        return false;
      }
    }
    return true;
  }

 private:
  const std::string& path_;
  long line_;
  const Words& words_;
};

bool read_line(const FieldReader& in, const Words& w, int members, CallsLine& c,
               std::string& error) {
  const Layout at{members};
  if (!in.get(0, "chromosome", c.chr, error) || !in.get(1, "first marker", c.first, error) ||
      !in.get(2, "last marker", c.last, error) || !in.get(3, "marker count", c.markers, error) ||
      !in.get(4, "first position", c.first_pos, error) ||
      !in.get(5, "last position", c.last_pos, error) || !in.get(6, "length", c.length, error))
    return false;
  // Equal markers pass, so a segment of a single marker is valid.
  if (c.last < c.first) {
    error = in.where() + ": last marker " + std::to_string(c.last) + " lies before first marker " +
            std::to_string(c.first);
    return false;
  }
  if (c.last_pos < c.first_pos) {
    error = in.where() + ": last position " + std::to_string(c.last_pos) +
            " lies before first position " + std::to_string(c.first_pos);
    return false;
  }
  c.first_name = std::string(w[7]);
  c.last_name = std::string(w[8]);
  std::vector<int> states;
  if (!in.get_range(at.labels(), 2 * members, "label", 1, 4, c.labels, error) ||
      !in.get_range(at.states(), 4, "founder state", 0, 2, states, error) ||
      !in.get_range(at.denovo(), members - 2, "de novo digit", 0, 4, c.denovo, error))
    return false;
  for (int h = 0; h < 4; ++h) c.hap_state[h] = states[h];
  for (int k = 0; k < members; ++k) {
    int cn = 0;
    // Read one by one rather than through get_range so that a range error can name the member. The
    // values are appended, so c must arrive with cn empty.
    if (!in.get(at.cn() + k, "copy number", cn, error)) return false;
    if (cn < 0 || cn > 4) {
      error = in.where() + ": copy number " + std::to_string(cn) + " of member " +
              std::to_string(k + 1) + " is outside 0..4";
      return false;
    }
    c.cn.push_back(cn);
  }
  return in.get(at.score(), "confidence", c.score, error);
}

}  // namespace

int calls_line_members(size_t fields) {
  // Two parents alone need 20 fields, and each child adds two labels, a de novo digit and a copy
  // number: 28 fields give 4 members, 26 give 0. The lower bound is tested first because the
  // unsigned subtraction would wrap.
  if (fields < 20 || (fields - 20) % 4 != 0) return 0;
  return static_cast<int>((fields - 20) / 4) + 2;
}

bool read_calls_file(const std::string& path, CallsFile& out, std::string& error, int members) {
  out = CallsFile();
  const auto take = [&](long line, const Words& words) {
    const FieldReader in(path, line, words);
    const int m = calls_line_members(words.size());
    if (m == 0) {
      error = in.where() + ": " + std::to_string(words.size()) +
              " fields, but a CNV line has 20 + 4 x children fields";
      return false;
    }
    // The caller's family size takes precedence; without one, the size from the lines already
    // accepted applies, which is 0 until the first is stored.
    const int want = members != 0 ? members : out.members;
    if (want != 0 && m != want) {
      error = in.where() + ": " + std::to_string(words.size()) + " fields make a line for " +
              std::to_string(m) + " members, but " +
              (members != 0 ? std::string("the family has ") : std::string("earlier lines have ")) +
              std::to_string(want) + " (" + std::to_string(Layout{want}.fields()) + " fields)";
      return false;
    }
    CallsLine c;
    c.line = line;
    if (!read_line(in, words, m, c, error)) return false;
    out.members = m;
    out.lines.push_back(std::move(c));
    return true;
  };
  if (!for_each_word_record(path, "CNV call file", error, take)) return false;
  // A file without CNV lines reports the size the caller asked for, or 0 if it gave none.
  if (out.members == 0) out.members = members;
  return true;
}
