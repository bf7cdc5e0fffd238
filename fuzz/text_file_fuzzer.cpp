// TextFile, the word splitters and the number conversions on any bytes.
//
// Checks: open() hands out exactly the file's bytes; lines hold no line break
// and are numbered 1, 2, ...; there are as many lines as line breaks (plus a
// last line without one); words are non-empty, hold no whitespace, carry the
// number of the line they start on, and are the words split_words finds;
// the strict and the atoi-style conversions agree wherever the strict one
// accepts the word; an escaped word holds no control character.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "ShownText.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("text");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TextFile file;
  FUZZ_CHECK(file.open(input.set(bytes)));
  FUZZ_CHECK(file.text() == bytes);

  long breaks = 0;
  for (char c : bytes) breaks += c == '\n';
  const long expected_lines = breaks + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
  std::string_view line;
  long lines = 0;
  std::vector<std::string_view> line_words, all_words;
  while (file.next_line(line)) {
    ++lines;
    FUZZ_CHECK(file.line() == lines);
    // The line is the text up to its line break, less one '\r' before it.
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    const std::size_t start = static_cast<std::size_t>(line.data() - file.text().data());
    std::string_view after = bytes.substr(start + line.size());
    if (!after.empty() && after[0] == '\r') after.remove_prefix(1);
    FUZZ_CHECK(after.empty() || after[0] == '\n');
    split_words(line, line_words);
    all_words.insert(all_words.end(), line_words.begin(), line_words.end());
    std::string_view first[3];
    std::size_t rest = 0;
    const int got = split_words(line, first, 3, &rest);
    FUZZ_CHECK(got == static_cast<int>(std::min<std::size_t>(3, line_words.size())));
    FUZZ_CHECK(rest <= line.size());
  }
  FUZZ_CHECK(lines == expected_lines);
  FUZZ_CHECK(file.at_end());

  file.rewind();
  std::string_view word;
  std::size_t count = 0;
  while (file.next_word(word)) {
    FUZZ_CHECK(!word.empty());
    for (char c : word) FUZZ_CHECK(!is_space(c));
    FUZZ_CHECK(count < all_words.size() && word == all_words[count]);
    const std::size_t start = static_cast<std::size_t>(word.data() - file.text().data());
    long line_of_word = 1;
    for (std::size_t i = 0; i < start; ++i) line_of_word += file.text()[i] == '\n';
    FUZZ_CHECK(file.line() == line_of_word);
    ++count;

    int strict_int = 0;
    if (parse_int(word, strict_int)) FUZZ_CHECK(word_to_int(word) == strict_int);
    double strict_real = 0;
    if (parse_real(word, strict_real)) {
      const double loose = word_to_real(word);
      FUZZ_CHECK(loose == strict_real || (std::isnan(loose) && std::isnan(strict_real)));
    }
    for (const std::string& shown : {escaped_text(word), shown_word(word)})
      for (char c : shown) {
        const unsigned char b = static_cast<unsigned char>(c);
        FUZZ_CHECK(b >= 0x20 && b != 0x7f);
      }
    FUZZ_CHECK(shown_word(word).size() <= 4 * kShownWordLength + 3);
  }
  FUZZ_CHECK(count == all_words.size());
  return 0;
}
