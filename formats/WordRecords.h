// Line-based text formats whose records are whitespace-separated words:
// blank lines and lines whose first word begins with '#' are passed over.
#ifndef FORMATS_WORDRECORDS_H
#define FORMATS_WORDRECORDS_H

#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

// Hands every record of the file at path to take(line, words), in file
// order; take returns false (with error set) to stop. False when the file
// cannot be opened ("KIND PATH could not be opened") or take stopped.
template <class Take>
bool for_each_word_record(const std::string& path, const char* kind, std::string& error,
                          Take take) {
  TextFile file;
  if (!file.open(path)) {
    error = std::string(kind) + " " + path + " could not be opened";
    return false;
  }
  std::string_view text;
  std::vector<std::string_view> words;
  while (file.next_line(text)) {
    split_words(text, words);
    if (words.empty() || words[0][0] == '#') continue;
    if (!take(file.line(), words)) return false;
  }
  return true;
}

#endif
