#include "MarkerMapFile.h"

#include <cmath>

bool MarkerMapFile::open(const std::string& path) {
  pos_ = 0;
  line_ = 0;
  return file_.open(path);
}

int split_words(std::string_view line, std::string_view* words, int max_words) {
  int count = 0;
  size_t i = 0;
  const size_t n = line.size();
  while (count < max_words) {
    while (i < n && is_space(line[i])) ++i;
    if (i >= n) break;
    size_t start = i;
    while (i < n && !is_space(line[i])) ++i;
    words[count++] = line.substr(start, i - start);
  }
  return count;
}

bool MarkerMapFile::next(MarkerMapRecord& record) {
  const std::string& text = file_.text();
  const size_t n = text.size();
  while (pos_ < n) {
    size_t start = pos_;
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = n;
    pos_ = end < n ? end + 1 : n;
    ++line_;

    std::string_view words[4];
    if (split_words(std::string_view(text.data() + start, end - start), words, 4) < 4) continue;
    if (!is_used_probe_name(words[0])) continue;
    int chromosome = chromosome_number(words[1]);
    if (chromosome == 0) continue;
    double pfb;
    if (!parse_real(words[3], pfb) || !std::isfinite(pfb)) continue;
    record.name = words[0];
    record.chromosome = chromosome;
    record.position = word_to_int(words[2]);
    record.pfb = pfb;
    return true;
  }
  return false;
}

int chromosome_number(std::string_view name) {
  if (name.empty() || name.size() > 2 || name[0] < '1' || name[0] > '9') return 0;
  int value = name[0] - '0';
  if (name.size() == 2) {
    if (name[1] < '0' || name[1] > '9') return 0;
    value = value * 10 + (name[1] - '0');
  }
  return value <= 22 ? value : 0;
}
