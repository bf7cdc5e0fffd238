// orvane's conversion of a share list into a share index file; the input
// holds a marker map and a share list (see split_parts).
//
// Checks: a conversion that succeeds writes one line per share line, each
// with a chromosome 1..22, a first and a last marker within that
// chromosome's kept markers (first <= last), and the line's labels as they
// stand; rows of one chromosome do not overlap; a conversion that fails
// leaves no output file at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "MarkerMap.h"
#include "ShareConvert.h"
#include "ShareRows.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile map("map"), share("share");
  static const std::string out = fuzz::scratch_folder() + "/index.txt";
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 2);
  map.set(parts[0]);
  share.set(parts[1]);
  ::unlink(out.c_str());

  const int status = convert_share_list(map.path(), share.path(), out);
  if (status != 0) {
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(!fuzz::file_exists(out));
    return 0;
  }
  MarkerMap markers;
  FUZZ_CHECK(markers.read(map.path()));

  TextFile given, index;
  given.assign(std::string(parts[1]));
  index.assign(fuzz::read_whole(out));
  std::string_view line, out_line;
  std::vector<std::string_view> words, out_words;
  std::vector<ShareSpan> spans;
  while (given.next_line(line)) {
    split_words(line, words);
    if (words.empty()) continue;
    FUZZ_CHECK(index.next_line(out_line));
    split_words(out_line, out_words);
    FUZZ_CHECK(out_words.size() == words.size());
    int chromosome = 0, first = 0, last = 0;
    FUZZ_CHECK(parse_int(out_words[0], chromosome) && chromosome >= 1 && chromosome <= 22);
    FUZZ_CHECK(parse_int(out_words[1], first) && parse_int(out_words[2], last));
    FUZZ_CHECK(first >= 1 && first <= last && last <= markers.count(chromosome));
    for (std::size_t k = 3; k < words.size(); ++k) FUZZ_CHECK(out_words[k] == words[k]);
    spans.push_back({chromosome, first, last, given.line()});
  }
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t j = i + 1; j < spans.size(); ++j)
      FUZZ_CHECK(spans[i].chromosome != spans[j].chromosome || spans[i].last < spans[j].first ||
                 spans[j].last < spans[i].first);
  FUZZ_CHECK(!index.next_line(out_line));
  return 0;
}
