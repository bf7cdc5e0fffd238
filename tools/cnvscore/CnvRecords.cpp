#include "CnvRecords.h"

#include <climits>

#include "ShownText.h"
#include "TextFile.h"

namespace cnvscore {

namespace {

using Words = std::vector<std::string_view>;

std::string where(const std::string& path, long line) {
  return path + " line " + std::to_string(line);
}

bool get_int(const Words& words, size_t k, const char* what, const std::string& path, long line,
             int& value, std::string& error) {
  if (parse_int(words[k], value)) return true;
  error = where(path, line) + ": field " + std::to_string(k + 1) + " (" + what +
          ") is not a whole number: '" + shown_word(words[k]) + "'";
  return false;
}

// Reads the records of path: every line that is neither blank nor a '#'
// comment, split into words, goes to on_record(words, line number), which
// returns false (with error set) to stop at a bad record.
template <class OnRecord>
bool read_records(const std::string& path, const char* kind, std::string& error,
                  OnRecord on_record) {
  TextFile file;
  if (!file.open(path)) {
    error = std::string(kind) + " " + path + " could not be opened";
    return false;
  }
  std::string_view word;
  Words words;
  while (file.next_word(word)) {
    const long line = file.line();
    words.assign(1, word);
    while (!file.at_line_end() && file.next_word(word)) words.push_back(word);
    if (words[0][0] == '#') continue;
    if (!on_record(words, line)) return false;
  }
  return true;
}

}  // namespace

bool read_calls(const std::string& path, CallSet& out, std::string& error) {
  out = CallSet();
  return read_records(path, "CNV call file", error, [&](const Words& words, long ln) {
    // 9 leading fields, 2 labels per member, 4 founder states, n de novo
    // digits, one copy number per member and the confidence: 20 + 4n words.
    const size_t w = words.size();
    if (w < 20 || (w - 20) % 4 != 0) {
      error = where(path, ln) + ": " + std::to_string(w) +
              " fields, but a CNV line has 20 + 4 x children fields";
      return false;
    }
    const int children = static_cast<int>((w - 20) / 4);
    const int members = children + 2;
    if (out.members != 0 && out.members != members) {
      error = where(path, ln) + ": line for " + std::to_string(members) +
              " members after lines for " + std::to_string(out.members);
      return false;
    }
    out.members = members;
    MemberCnv base;
    base.line = ln;
    int first = 0, last = 0, first_pos = 0, last_pos = 0;
    if (!get_int(words, 0, "chromosome", path, ln, base.chr, error) ||
        !get_int(words, 1, "first marker", path, ln, first, error) ||
        !get_int(words, 2, "last marker", path, ln, last, error) ||
        !get_int(words, 4, "first position", path, ln, first_pos, error) ||
        !get_int(words, 5, "last position", path, ln, last_pos, error))
      return false;
    if (last_pos < first_pos) {
      error = where(path, ln) + ": last position " + std::to_string(last_pos) +
              " lies before first position " + std::to_string(first_pos);
      return false;
    }
    if (last < first) {
      error = where(path, ln) + ": last marker " + std::to_string(last) +
              " lies before first marker " + std::to_string(first);
      return false;
    }
    base.first_pos = first_pos;
    base.last_pos = last_pos;
    // first and last may be any whole numbers; their span is counted wide.
    const long long span = static_cast<long long>(last) - first + 1;
    base.markers = span > INT_MAX ? INT_MAX : static_cast<int>(span);
    const size_t denovo_at = 9 + 2 * members + 4;
    const size_t cn_at = denovo_at + children;
    for (int k = 0; k < members; ++k) {
      int cn = 0;
      if (!get_int(words, cn_at + k, "copy number", path, ln, cn, error)) return false;
      if (cn < 0 || cn > 4) {
        error = where(path, ln) + ": copy number " + std::to_string(cn) + " of member " +
                std::to_string(k + 1) + " is outside 0..4";
        return false;
      }
      if (cn == 2) continue;
      MemberCnv call = base;
      call.member = k;
      call.cn = cn;
      if (k >= 2) {
        int digit = 0;
        if (!get_int(words, denovo_at + (k - 2), "de novo digit", path, ln, digit, error))
          return false;
        if (digit != 2) call.origin = Origin::DeNovo;
      }
      out.calls.push_back(call);
    }
    ++out.lines;
    return true;
  });
}

bool read_truth(const std::string& path, TruthSet& out, std::string& error) {
  out = TruthSet();
  return read_records(path, "truth file", error, [&](const Words& words, long ln) {
    if (words.size() != 13) {
      error = where(path, ln) + ": " + std::to_string(words.size()) +
              " fields, but a truth line has 13 (member id chr first last markers first_pos "
              "last_pos first_name last_name cn origin founder_hap)";
      return false;
    }
    MemberCnv t;
    t.line = ln;
    int member = 0, first_pos = 0, last_pos = 0;
    if (!get_int(words, 0, "member", path, ln, member, error) ||
        !get_int(words, 2, "chromosome", path, ln, t.chr, error) ||
        !get_int(words, 5, "markers", path, ln, t.markers, error) ||
        !get_int(words, 6, "first position", path, ln, first_pos, error) ||
        !get_int(words, 7, "last position", path, ln, last_pos, error) ||
        !get_int(words, 10, "copy number", path, ln, t.cn, error))
      return false;
    if (member < 1 || member > 1000) {
      error = where(path, ln) + ": member " + std::to_string(member) + " is not a file-list position";
      return false;
    }
    if (t.cn < 0 || t.cn > 4 || t.cn == 2) {
      error = where(path, ln) + ": copy number " + std::to_string(t.cn) +
              " is not a CNV copy number (0, 1, 3 or 4)";
      return false;
    }
    if (last_pos < first_pos) {
      error = where(path, ln) + ": last position lies before first position";
      return false;
    }
    if (words[11] == "inherited") {
      t.origin = Origin::Inherited;
    } else if (words[11] == "denovo") {
      t.origin = Origin::DeNovo;
    } else {
      error = where(path, ln) + ": origin must be inherited or denovo, got '" +
              shown_word(words[11]) + "'";
      return false;
    }
    t.member = member - 1;
    t.first_pos = first_pos;
    t.last_pos = last_pos;
    if (static_cast<int>(out.ids.size()) < member) out.ids.resize(member);
    out.ids[member - 1] = std::string(words[1]);
    out.events.push_back(t);
    return true;
  });
}

}  // namespace cnvscore
