#include "SignalGenotypes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <set>
#include <unordered_map>

#include "CompressedText.h"
#include "MarkerMap.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The title is word, or ends with word after a character that is neither a
// letter nor a digit; prefix gets what comes before that character, trimmed.
bool is_or_ends_with(std::string_view title, std::string_view word, std::string_view& prefix) {
  if (title.size() < word.size()) return false;
  if (!equal_ignoring_case(title.substr(title.size() - word.size()), word)) return false;
  prefix = std::string_view();
  if (title.size() == word.size()) return true;
  const size_t sep = title.size() - word.size() - 1;
  if (std::isalnum(static_cast<unsigned char>(title[sep]))) return false;
  prefix = trimmed(title.substr(0, sep));
  return true;
}

std::string_view section_of(std::string_view line) {
  line = trimmed(line);
  return trimmed(line.substr(0, line.find_first_of("\t,")));
}

size_t split_fields(std::string_view line, bool tabs, std::vector<std::string_view>& fields) {
  fields.clear();
  if (tabs && line.find('\t') != std::string_view::npos) {
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(trimmed(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  } else {
    split_words(line, fields);
  }
  return fields.size();
}

// A genotype column (GType) or a pair of allele columns of one sample.
struct GenotypeColumns {
  std::string prefix;  // the sample named before the titles, or empty
  int first = -1;      // GType, or Allele1
  int second = -1;     // Allele2 (-1 for GType)
};

const char* const kCodingWords[] = {"GType", "AB", "Top", "Forward"};

// The genotype column kind a title names: coding and which column (0
// GType, 1 Allele1, 2 Allele2); false for another title.
bool genotype_title(std::string_view title, GenotypeCoding& coding, int& which,
                    std::string_view& prefix) {
  title = trimmed(title);
  if (is_or_ends_with(title, "GType", prefix)) {
    coding = GenotypeCoding::GType;
    which = 0;
    return true;
  }
  for (int strand = 1; strand < 4; ++strand)
    for (int allele = 1; allele <= 2; ++allele) {
      const std::string word = "Allele" + std::to_string(allele) + " - " + kCodingWords[strand];
      if (is_or_ends_with(title, word, prefix)) {
        coding = static_cast<GenotypeCoding>(strand);
        which = allele;
        return true;
      }
    }
  return false;
}

bool is_name_title(std::string_view t) {
  for (const char* name : {"Name", "SNP Name", "SNP", "SNP ID", "Marker", "Marker Name"})
    if (equal_ignoring_case(t, name)) return true;
  return false;
}

struct Marker {
  std::string name;
  int chr = 0;   // 1..22; 0 not an autosome or not placed
  long pos = -1;
  bool placed = false;
};

// The members' two allele letters per marker ('\0': no call), by marker
// index, grown as markers are met.
struct MemberAlleles {
  std::vector<char> a, b;
  void set(size_t m, char x, char y) {
    if (a.size() <= m) {
      a.resize(m + 1, '\0');
      b.resize(m + 1, '\0');
    }
    a[m] = x;
    b[m] = y;
  }
  char first(size_t m) const { return m < a.size() ? a[m] : '\0'; }
  char second(size_t m) const { return m < b.size() ? b[m] : '\0'; }
};

class Reader {
 public:
  Reader(const std::vector<SignalGenotypeSource>& sources, SignalGenotypeCounts& extra)
      : sources_(sources), extra_(extra), alleles_(sources.size()), coding_(sources.size()) {}

  bool read_file(const std::string& path, const std::vector<int>& members, std::string& error);
  bool place(const std::string& map_path, std::string& error);
  void build(const std::array<bool, 23>& keep, std::vector<PhasedChromosome>& out,
             VcfCounts& counts,
             const std::function<void(const PhasedChromosome&)>& chromosome_done) const;
  const std::vector<GenotypeCoding>& coding() const { return coding_; }
  size_t markers() const { return markers_.size(); }

 private:
  // The marker named, created with the place the fields give.
  size_t marker(std::string_view name, std::string_view chr, std::string_view pos, bool has_place);
  // One genotype field (or pair) into member k's letters; false with error
  // set for text of no genotype.
  bool take(int k, size_t m, GenotypeCoding coding, std::string_view x, std::string_view y,
            const std::string& path, long line, std::string& error);

  const std::vector<SignalGenotypeSource>& sources_;
  SignalGenotypeCounts& extra_;
  std::vector<MemberAlleles> alleles_;
  std::vector<GenotypeCoding> coding_;
  std::vector<Marker> markers_;
  std::unordered_map<std::string, size_t> by_name_;
  std::string key_;  // the name looked up, without a new string per row
  std::vector<std::string> unplaced_files_;  // files without Chr and Position columns
};

size_t Reader::marker(std::string_view name, std::string_view chr, std::string_view pos,
                      bool has_place) {
  key_.assign(name);
  const auto found = by_name_.find(key_);
  size_t at = found == by_name_.end() ? markers_.size() : found->second;
  if (at == markers_.size()) {
    markers_.emplace_back();
    markers_.back().name = key_;
    by_name_.emplace(key_, at);
  }
  // The first file that places the marker places it.
  Marker& m = markers_[at];
  if (has_place && !m.placed) {
    m.placed = true;
    m.chr = chromosome_number(chr);
    int p = 0;
    if (parse_int(pos, p) && p >= 0) m.pos = p;
    else m.chr = 0;
  }
  return at;
}

bool Reader::take(int k, size_t m, GenotypeCoding coding, std::string_view x, std::string_view y,
                  const std::string& path, long line, std::string& error) {
  const std::string& sample = sources_[static_cast<size_t>(k)].sample_id;
  const auto where = [&] { return path + " line " + std::to_string(line); };
  if (coding == GenotypeCoding::GType) {
    if (x.empty() || equal_ignoring_case(x, "NC") || x == "--" || equal_ignoring_case(x, "NA"))
      return true;
    if (x.size() == 2) {
      const char p = upper(x[0]), q = upper(x[1]);
      if ((p == 'A' || p == 'B') && (q == 'A' || q == 'B')) {
        alleles_[static_cast<size_t>(k)].set(m, std::min(p, q), std::max(p, q));
        return true;
      }
    }
    error = where() + ": sample " + shown_word(sample) + ": GType " + shown_word(std::string(x)) +
            " is not a genotype (AA, AB, BB, or NC for no call)";
    return false;
  }
  if (x == "-" || y == "-" || (x.empty() && y.empty())) return true;
  const char p = x.size() == 1 ? upper(x[0]) : '?', q = y.size() == 1 ? upper(y[0]) : '?';
  const bool ab = coding == GenotypeCoding::AlleleAB;
  auto letter = [&](char c) {
    return ab ? (c == 'A' || c == 'B')
              : (c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'I' || c == 'D');
  };
  if (!letter(p) || !letter(q)) {
    error = where() + ": sample " + shown_word(sample) + ": alleles " + shown_word(std::string(x)) +
            " and " + shown_word(std::string(y)) + " of the " + kCodingWords[static_cast<int>(coding)] +
            " columns are not " + (ab ? "A or B" : "bases A, C, G or T (I or D at an indel)") +
            " (- for no call)";
    return false;
  }
  alleles_[static_cast<size_t>(k)].set(m, p, q);
  return true;
}

bool Reader::read_file(const std::string& path, const std::vector<int>& members,
                       std::string& error) {
  TextFile file;
  std::string why;
  if (!open_text(file, path, why)) {
    error = why.empty() ? "signal file " + path + " could not be opened" : path + ": " + why;
    return false;
  }
  std::string_view line;
  bool have = file.next_line(line);
  if (have && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (have && equal_ignoring_case(section_of(line), "[Header]")) {
    bool data = false;
    while (!data && file.next_line(line)) data = equal_ignoring_case(section_of(line), "[Data]");
    if (!data) {
      error = path + ": its [Header] block is followed by no [Data] line, so it holds no table";
      return false;
    }
  }
  if (have && equal_ignoring_case(section_of(line), "[Data]")) have = file.next_line(line);
  if (!have) {
    error = path + ": the file is empty; it holds no genotypes";
    return false;
  }
  const long title_line = file.line();
  const bool tabs = line.find('\t') != std::string_view::npos;
  std::vector<std::string_view> fields;
  std::vector<std::string> titles;
  split_fields(line, tabs, fields);
  for (std::string_view f : fields) titles.emplace_back(f);

  int name = -1, chr = -1, pos = -1, sample_col = -1;
  // Per coding, the samples' columns in title order.
  std::vector<GenotypeColumns> sets[4];
  for (size_t i = 0; i < titles.size(); ++i) {
    const int c = static_cast<int>(i);
    const std::string_view t = titles[i];
    GenotypeCoding coding;
    int which = 0;
    std::string_view prefix;
    if (is_name_title(t)) {
      if (name < 0) name = c;
    } else if (equal_ignoring_case(t, "Chr") || equal_ignoring_case(t, "Chromosome")) {
      if (chr < 0) chr = c;
    } else if (equal_ignoring_case(t, "Position")) {
      if (pos < 0) pos = c;
    } else if (equal_ignoring_case(t, "Sample ID")) {
      if (sample_col < 0) sample_col = c;
    } else if (genotype_title(t, coding, which, prefix)) {
      std::vector<GenotypeColumns>& list = sets[static_cast<int>(coding)];
      auto at = std::find_if(list.begin(), list.end(),
                             [&](const GenotypeColumns& g) { return g.prefix == prefix; });
      if (at == list.end()) {
        list.push_back(GenotypeColumns{std::string(prefix), -1, -1});
        at = list.end() - 1;
      }
      if (which == 2) at->second = c;
      else if (at->first < 0) at->first = c;
    }
  }
  // The coding used: the first of GType, AB, Top, Forward with complete
  // columns.
  int use = -1;
  for (int k = 0; k < 4 && use < 0; ++k) {
    std::vector<GenotypeColumns>& list = sets[k];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const GenotypeColumns& g) {
                                return g.first < 0 || (k > 0 && g.second < 0);
                              }),
               list.end());
    if (!list.empty()) use = k;
  }
  const std::string at_title = path + " line " + std::to_string(title_line);
  if (use < 0 || name < 0) {
    std::string shown;
    for (size_t i = 0; i < titles.size() && i < 12; ++i)
      shown += (i ? ", " : "") + shown_word(titles[i]);
    if (titles.size() > 12) shown += ", ...";
    error = at_title + ": " +
            (name < 0 ? std::string("no marker name column (Name or SNP Name)")
                      : std::string("no genotype column (GType, or Allele1 and Allele2 - AB, "
                                    "Top or Forward)")) +
            " among its columns: " + shown;
    return false;
  }
  const GenotypeCoding coding = static_cast<GenotypeCoding>(use);
  const std::vector<GenotypeColumns>& list = sets[use];
  const bool has_place = chr >= 0 && pos >= 0;
  if (!has_place) unplaced_files_.push_back(path);
  for (int k : members) coding_[static_cast<size_t>(k)] = coding;

  // A row per marker and sample: each member's rows by its Sample ID.
  if (sample_col >= 0 && list.size() == 1) {
    std::set<std::string> ids;
    std::vector<std::string> order;
    while (file.next_line(line)) {
      if (split_fields(line, tabs, fields) <= static_cast<size_t>(sample_col)) continue;
      const std::string id(fields[static_cast<size_t>(sample_col)]);
      if (!id.empty() && ids.insert(id).second) order.push_back(id);
    }
    std::unordered_map<std::string, std::vector<int>> row_members;
    for (int k : members) {
      const std::string& wanted = sources_[static_cast<size_t>(k)].sample_id;
      if (ids.count(wanted)) {
        row_members[wanted].push_back(k);
      } else if (ids.size() == 1) {
        extra_.notes.push_back(path + ": its Sample ID column names one sample, " +
                               shown_word(order[0]) + ", not " + shown_word(wanted) +
                               " as the file list does; its rows are read");
        row_members[order[0]].push_back(k);
      } else {
        std::string shown;
        for (size_t i = 0; i < order.size() && i < 8; ++i)
          shown += (i ? ", " : "") + shown_word(order[i]);
        if (order.size() > 8) shown += ", ... (" + std::to_string(order.size()) + " in all)";
        error = path + ": it holds no rows of sample " + shown_word(wanted) +
                ", the sample ID the file list gives; its Sample ID column names " +
                std::to_string(order.size()) + " sample(s)" + (order.empty() ? "" : ": " + shown);
        return false;
      }
    }
    file.rewind();
    for (long l = 0; l < title_line; ++l) file.skip_line();
    const GenotypeColumns& g = list[0];
    const size_t need =
        static_cast<size_t>(std::max({name, chr, pos, sample_col, g.first, g.second})) + 1;
    std::string id;
    while (file.next_line(line)) {
      if (split_fields(line, tabs, fields) < need) continue;
      id.assign(fields[static_cast<size_t>(sample_col)]);
      const auto who = row_members.find(id);
      const std::string_view marker_name = fields[static_cast<size_t>(name)];
      if (who == row_members.end() || marker_name.empty()) continue;
      const size_t m = marker(marker_name, has_place ? fields[static_cast<size_t>(chr)] : "",
                              has_place ? fields[static_cast<size_t>(pos)] : "", has_place);
      for (int k : who->second)
        if (!take(k, m, coding, fields[static_cast<size_t>(g.first)],
                  g.second < 0 ? std::string_view() : fields[static_cast<size_t>(g.second)], path,
                  file.line(), error))
          return false;
    }
    return true;
  }

  // A column (or pair) per sample: each member's by the sample named in its
  // titles; a file of one sample's columns is that member's.
  std::vector<const GenotypeColumns*> chosen;
  for (int k : members) {
    const std::string& wanted = sources_[static_cast<size_t>(k)].sample_id;
    const GenotypeColumns* c = nullptr;
    for (const GenotypeColumns& g : list)
      if (g.prefix == wanted) c = &g;
    if (!c && list.size() == 1) c = &list[0];
    if (!c) {
      std::string shown;
      for (size_t i = 0; i < list.size() && i < 8; ++i)
        shown += (i ? ", " : "") + (list[i].prefix.empty() ? "(none)" : shown_word(list[i].prefix));
      if (list.size() > 8) shown += ", ... (" + std::to_string(list.size()) + " in all)";
      error = at_title + ": it has no " + kCodingWords[use] + " column" + (use ? "s" : "") +
              " of sample " + shown_word(wanted) + ", the sample ID the file list gives; its " +
              std::to_string(list.size()) + " are titled with the samples " + shown;
      return false;
    }
    chosen.push_back(c);
  }
  int last = std::max({name, chr, pos});
  for (const GenotypeColumns* c : chosen) last = std::max({last, c->first, c->second});
  const size_t need = static_cast<size_t>(last) + 1;
  while (file.next_line(line)) {
    if (split_fields(line, tabs, fields) < need) continue;
    const std::string_view marker_name = fields[static_cast<size_t>(name)];
    if (marker_name.empty()) continue;
    const size_t m = marker(marker_name, has_place ? fields[static_cast<size_t>(chr)] : "",
                            has_place ? fields[static_cast<size_t>(pos)] : "", has_place);
    for (size_t j = 0; j < members.size(); ++j) {
      const GenotypeColumns& g = *chosen[j];
      if (!take(members[j], m, coding, fields[static_cast<size_t>(g.first)],
                g.second < 0 ? std::string_view() : fields[static_cast<size_t>(g.second)], path,
                file.line(), error))
        return false;
    }
  }
  return true;
}

bool Reader::place(const std::string& map_path, std::string& error) {
  if (unplaced_files_.empty()) return true;
  if (map_path.empty()) {
    error = unplaced_files_[0] +
            ": it has no Chr and Position columns; give the array's marker map (--pfb) to place "
            "its markers";
    return false;
  }
  MarkerMap map;
  MarkerMapOptions options;
  options.all_names = true;
  if (!map.read(map_path, options)) {
    error = "marker map " + map_path + " could not be read";
    return false;
  }
  std::unordered_map<std::string_view, std::pair<int, long>> places;
  for (const MapPlace& p : map.file_order()) {
    const MapMarker& m = map.markers(p.chromosome)[static_cast<size_t>(p.index)];
    places[m.name] = {p.chromosome, m.position};
  }
  for (Marker& m : markers_) {
    if (m.placed) continue;
    const auto found = places.find(m.name);
    if (found == places.end()) continue;
    m.chr = found->second.first;
    m.pos = found->second.second;
  }
  return true;
}

void Reader::build(const std::array<bool, 23>& keep, std::vector<PhasedChromosome>& out,
                   VcfCounts& counts,
                   const std::function<void(const PhasedChromosome&)>& chromosome_done) const {
  const size_t n = alleles_.size();
  const bool ab = coding_.empty() || coding_[0] == GenotypeCoding::GType ||
                  coding_[0] == GenotypeCoding::AlleleAB;
  std::vector<std::vector<size_t>> by_chr(23);
  for (size_t m = 0; m < markers_.size(); ++m) {
    const Marker& mk = markers_[m];
    if (mk.chr < 1 || mk.chr > 22) ++counts.other_contigs;
    else if (!keep[static_cast<size_t>(mk.chr)]) ++counts.unselected;
    else by_chr[static_cast<size_t>(mk.chr)].push_back(m);
  }
  for (int c = 1; c <= 22; ++c) {
    std::vector<size_t>& list = by_chr[static_cast<size_t>(c)];
    if (list.empty()) continue;
    std::stable_sort(list.begin(), list.end(),
                     [&](size_t x, size_t y) { return markers_[x].pos < markers_[y].pos; });
    PhasedChromosome chrom;
    chrom.number = c;
    chrom.hap.assign(2 * n, std::vector<uint8_t>());
    long last_pos = -1;
    for (size_t m : list) {
      const Marker& mk = markers_[m];
      if (mk.pos == last_pos) {
        ++counts.duplicate_positions;
        continue;
      }
      // The family's letters at the marker.
      std::set<char> letters;
      for (size_t k = 0; k < n; ++k)
        for (char x : {alleles_[k].first(m), alleles_[k].second(m)})
          if (x) letters.insert(x);
      if (letters.empty()) {
        ++extra_.no_call_markers;
        continue;
      }
      if (letters.count('I') || letters.count('D')) {
        ++counts.indels;
        continue;
      }
      char ref = 'A', alt = 'B';
      if (!ab) {
        if (letters.size() == 1) {
          ++counts.other_alleles;
          continue;
        }
        if (letters.size() > 2) {
          ++counts.multiallelic;
          continue;
        }
        ref = *letters.begin();
        alt = *letters.rbegin();
      }
      last_pos = mk.pos;
      ++counts.kept;
      chrom.pos.push_back(mk.pos);
      if (mk.name.find_first_of(" \t") != std::string::npos) {
        if (counts.blank_ids++ == 0) counts.first_blank_id = mk.name;
        chrom.id.push_back(std::to_string(c) + ":" + std::to_string(mk.pos));
      } else {
        chrom.id.push_back(mk.name);
      }
      chrom.ref.push_back(ab ? '1' : ref);
      chrom.alt.push_back(ab ? '2' : alt);
      for (size_t k = 0; k < n; ++k) {
        const char x = alleles_[k].first(m), y = alleles_[k].second(m);
        VcfSampleCounts& sc = counts.sample[k];
        ++sc.genotypes;
        uint8_t h0 = kMissingAllele, h1 = kMissingAllele;
        if (x && y) {
          h0 = x == ref ? 0 : 1;
          h1 = y == ref ? 0 : 1;
          if (h0 > h1) std::swap(h0, h1);  // REF first, as the genotype is unphased
          if (h0 != h1) ++sc.unphased_het;
        } else {
          ++sc.missing;
        }
        chrom.hap[2 * k].push_back(h0);
        chrom.hap[2 * k + 1].push_back(h1);
      }
    }
    out.push_back(std::move(chrom));
    if (chromosome_done) chromosome_done(out.back());
  }
}

}  // namespace

const char* genotype_coding_name(GenotypeCoding coding) {
  switch (coding) {
    case GenotypeCoding::GType: return "GType (AA/AB/BB)";
    case GenotypeCoding::AlleleAB: return "Allele1/Allele2 - AB";
    case GenotypeCoding::AlleleTop: return "Allele1/Allele2 - Top";
    case GenotypeCoding::AlleleForward: return "Allele1/Allele2 - Forward";
  }
  return "";
}

bool read_signal_genotypes(const std::vector<SignalGenotypeSource>& sources,
                           const std::string& map_path, const std::array<bool, 23>& keep,
                           std::vector<PhasedChromosome>& out, VcfCounts& counts,
                           SignalGenotypeCounts& extra, std::string& error,
                           const std::function<void(const PhasedChromosome&)>& chromosome_done) {
  out.clear();
  counts = VcfCounts();
  counts.sample.assign(sources.size(), VcfSampleCounts());
  extra = SignalGenotypeCounts();
  Reader reader(sources, extra);
  // Each file once, for every member it holds, in the members' order.
  std::vector<std::string> paths;
  std::unordered_map<std::string, std::vector<int>> members;
  for (size_t k = 0; k < sources.size(); ++k) {
    auto& list = members[sources[k].path];
    if (list.empty()) paths.push_back(sources[k].path);
    list.push_back(static_cast<int>(k));
  }
  for (const std::string& p : paths)
    if (!reader.read_file(p, members[p], error)) return false;
  const std::vector<GenotypeCoding>& coding = reader.coding();
  for (size_t k = 1; k < coding.size(); ++k)
    if (coding[k] != coding[0]) {
      error = "signal files " + sources[0].path + " and " + sources[k].path +
              " give genotypes in different codings (" + genotype_coding_name(coding[0]) +
              ", " + genotype_coding_name(coding[k]) +
              "); alleles can be told apart across members only in one coding";
      return false;
    }
  if (!coding.empty()) extra.coding = coding[0];
  if (!reader.place(map_path, error)) return false;
  counts.records = static_cast<long>(reader.markers());
  reader.build(keep, out, counts, chromosome_done);
  return true;
}
