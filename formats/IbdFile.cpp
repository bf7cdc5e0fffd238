/*
 * Reads segments line by line and checks each one before handing it to the caller's function. The
 * first malformed line ends the reading with an error, but segments already handed over are not
 * taken back, so a caller must be ready to drop them.
 */
#include "IbdFile.h"

#include "LineReader.h"
#include "ShownText.h"
#include "TextFile.h"

bool read_ibd_file(const std::string& path, const std::function<void(const IbdSegment&)>& take,
                   std::string& error) {
  LineReader in;
  if (!in.open(path)) {
    error = "IBD segment file " + path + " could not be opened";
    return false;
  }
  std::string_view line;
  std::string_view w[8];
  while (in.next(line)) {
    // The eighth word is required but its value is not stored, so it does not matter that the two
    // formats put different things there.
    const int n = split_words(line, w, 8);
    if (n == 0 || w[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(in.line()) + ": ";
    if (n < 8) {
      error = where + std::to_string(n) +
              " fields; an IBD segment line has at least 8 (sample, haplotype, sample, "
              "haplotype, chromosome, first and last position, cM length)";
      return false;
    }
    IbdSegment s;
    s.line = in.line();
    for (int k = 0; k < 2; ++k) {
      s.sample[k] = w[2 * k];
      const std::string_view h = w[2 * k + 1];
      if (h != "1" && h != "2") {
        error = where + "haplotype '" + shown_word(h) + "' of sample " + shown_word(w[2 * k]) +
                " is neither 1 nor 2";
        return false;
      }
      s.hap[k] = h[0] - '0';
    }
    s.chromosome = w[4];
    // Only first is tested against 1; the order test below then makes last positive as well.
    if (!parse_int(w[5], s.first) || !parse_int(w[6], s.last) || s.first < 1) {
      error = where + "positions '" + shown_word(w[5]) + "' and '" + shown_word(w[6]) +
              "' are not positive whole numbers";
      return false;
    }
    if (s.last < s.first) {
      error = where + "the segment ends (" + shown_word(w[6]) + ") before it starts (" +
              shown_word(w[5]) + ")";
      return false;
    }
    take(s);
  }
  // next returns false both at the end and on a failure, so only failed() tells a whole file from
  // a broken one.
  if (in.failed()) {
    error = "IBD segment file " + path + ": " + in.failure();
    return false;
  }
  return true;
}
