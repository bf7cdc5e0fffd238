/*
 * Turns the genotype columns of a family's signal files into 0/1 allele rows per chromosome, two
 * rows per member. read_signal_genotypes groups the members by file and drives a Reader in a fixed
 * order: read_file for each path, then place, then build. Reading fills markers_ and each member's
 * letters in alleles_, which share one marker index, and that index joins calls from different
 * files. Letters become 0 or 1 only in build, because with base codings the choice depends on the
 * letters of all members. A step that fails sets error and ends the run before build, so out is
 * then empty.
 */
#include "SignalGenotypes.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_map>

#include "ChromosomeX.h"
#include "CompressedText.h"
#include "MarkerMap.h"
#include "ShownText.h"
#include "SignalGenotypeColumns.h"
#include "SignalTable.h"
#include "TextFile.h"

namespace {

// The cast comes first because toupper is undefined for a negative char, which a byte above 127
// can be.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// A marker met in the signal files. placed tells that a file with place columns has spoken for it,
// even if its position was unreadable; a place taken from the marker map leaves it false.
struct Marker {
  std::string name;
  int chr = 0;   // 1..22, 23 for X; 0 another chromosome or not placed
  long pos = -1;
  bool placed = false;
};

// The members' two allele letters per marker ('\0': no call), by marker
// index, grown as markers are met.
struct MemberAlleles {
  // Both vectors grow together and may be shorter than markers_, since a marker first met in
  // another member's file has no entry here. first and second answer '\0' beyond the end, so a
  // missing entry and a no call read alike.
  std::vector<char> a, b;
  // Stores both letters at once, so a marker has either two letters or none. A later call for the
  // same marker replaces the earlier one.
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

// Gathers the letters of all members, then codes them. It keeps references to sources and extra,
// so both must outlive it; the const steps of build still count into extra through that reference.
class Reader {
 public:
  Reader(const std::vector<SignalGenotypeSource>& sources, SignalGenotypeCounts& extra)
      : sources_(sources), extra_(extra), alleles_(sources.size()), coding_(sources.size()) {}

  bool read_file(const std::string& path, const std::vector<int>& members, std::string& error);
  bool place(const std::string& map_path, std::string& error);
  void build(const ChromosomeSet& keep, const XGenotypeRules& x, std::vector<PhasedChromosome>& out,
             VcfCounts& counts,
             const std::function<void(const PhasedChromosome&)>& chromosome_done) const;
  const std::vector<GenotypeCoding>& coding() const { return coding_; }
  size_t markers() const { return markers_.size(); }

 private:
  // The marker named, created with the place the fields give.
  size_t marker(std::string_view name, std::string_view chr, std::string_view pos, bool has_place);
  // The marker a row names, placed by its Chr and Position fields when the
  // table has them.
  size_t marker_of_row(const std::vector<std::string_view>& fields, const GenotypeTable& table) {
    // Without both place columns there is no valid index to read them by, so empty text is passed
    // together with the false flag.
    const bool placed = table.has_place();
    return marker(fields[static_cast<size_t>(table.name)], placed ? fields[static_cast<size_t>(table.chr)] : "",
                  placed ? fields[static_cast<size_t>(table.pos)] : "", placed);
  }
  // The steps of read_file for a table of a row per marker and sample (the
  // members' rows by Sample ID, found in a first pass) and for one of a
  // column or pair per sample.
  bool read_sample_rows(TextFile& file, const std::string& path, const GenotypeTable& table,
                        const std::vector<int>& members, std::string& error);
  bool rows_of_members(TextFile& file, const std::string& path, const GenotypeTable& table,
                       const std::vector<int>& members,
                       std::unordered_map<std::string, std::vector<int>>& row_members, std::string& error);
  bool read_sample_columns(TextFile& file, const std::string& path, const GenotypeTable& table,
                           const std::vector<int>& members, std::string& error);
  bool columns_of_members(const std::string& path, const GenotypeTable& table, const std::vector<int>& members,
                          std::vector<const GenotypeColumns*>& chosen, std::string& error) const;
  // Member k's genotype field (or pair) of a row.
  bool take(int k, size_t m, GenotypeCoding coding, const GenotypeColumns& g,
            const std::vector<std::string_view>& fields, const std::string& path, long line,
            std::string& error) {
    // A negative second index means that the coding has one column per sample, as GType does; the
    // second text is then empty.
    return take(k, m, coding, fields[static_cast<size_t>(g.first)],
                g.second < 0 ? std::string_view() : fields[static_cast<size_t>(g.second)], path, line, error);
  }
  // One genotype field (or pair) into member k's letters; false with error
  // set for text of no genotype.
  bool take(int k, size_t m, GenotypeCoding coding, std::string_view x, std::string_view y,
            const std::string& path, long line, std::string& error);

  // The steps of build: the kept markers of each chromosome in position
  // order, a marker's REF and ALT letters (false, counted, for one left
  // out), and a marker's genotypes added to its chromosome.
  std::vector<std::vector<size_t>> markers_by_chromosome(const ChromosomeSet& keep,
                                                         VcfCounts& counts) const;
  bool marker_alleles(size_t m, bool ab, VcfCounts& counts, char& ref, char& alt) const;
  void add_marker(size_t m, char ref, char alt, bool ab, const XGenotypeRules& x, PhasedChromosome& chrom,
                  VcfCounts& counts) const;

  const std::vector<SignalGenotypeSource>& sources_;
  SignalGenotypeCounts& extra_;
  std::vector<MemberAlleles> alleles_;
  std::vector<GenotypeCoding> coding_;
  std::vector<Marker> markers_;
  // Maps a name to an index rather than a pointer, because markers_ may move its elements as it
  // grows. The same index addresses the letters in alleles_.
  std::unordered_map<std::string, size_t> by_name_;
  std::string key_;  // the name looked up, without a new string per row
  std::vector<std::string> unplaced_files_;  // files without Chr and Position columns
};

size_t Reader::marker(std::string_view name, std::string_view chr, std::string_view pos,
                      bool has_place) {
  // Names are matched exactly, case included. A new name gets the next free index, which is
  // markers_.size() before the append; a known name returns the index it got first, whichever file
  // it came from.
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
  // A position that is no whole number or is negative sets chr to 0 but leaves placed true. Such a
  // marker is not looked up in the marker map later and ends among the other contigs.
  if (has_place && !m.placed) {
    m.placed = true;
    m.chr = chromosome_number_with_x(chr);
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
  // A no call returns true without storing anything, so the letters stay '\0' unless another row
  // of the marker gave a call.
  if (coding == GenotypeCoding::GType) {
    if (x.empty() || equal_ignoring_case(x, "NC") || x == "--" || equal_ignoring_case(x, "NA"))
      return true;
    if (x.size() == 2) {
      const char p = upper(x[0]), q = upper(x[1]);
      if ((p == 'A' || p == 'B') && (q == 'A' || q == 'B')) {
        // The smaller letter is stored first, so BA and AB give the same pair: for "ba", p is 'B'
        // and q is 'A', and A, B is stored.
        alleles_[static_cast<size_t>(k)].set(m, std::min(p, q), std::max(p, q));
        return true;
      }
    }
    error = where() + ": sample " + shown_word(sample) + ": GType " + shown_word(std::string(x)) +
            " is not a genotype (AA, AB, BB, or NC for no call)";
    return false;
  }
  // One "-" is enough for a no call, but emptiness must be in both fields. A letter beside an
  // empty field goes on to the check below and is an error.
  if (x == "-" || y == "-" || (x.empty() && y.empty())) return true;
  // Text that is not exactly one character becomes '?', which no coding accepts, so "AC" in one
  // column is reported rather than cut to its first letter.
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

// Reads one file for all the members listed with its path. Their coding is recorded here for the
// comparison in read_signal_genotypes, and a file without place columns is remembered for place.
bool Reader::read_file(const std::string& path, const std::vector<int>& members,
                       std::string& error) {
  TextFile file;
  std::string why;
  if (!open_text(file, path, why)) {
    error = why.empty() ? "signal file " + path + " could not be opened" : path + ": " + why;
    return false;
  }
  GenotypeTable table;
  if (!read_genotype_titles(file, path, table, error)) return false;
  if (!table.has_place()) unplaced_files_.push_back(path);
  for (int k : members) coding_[static_cast<size_t>(k)] = table.coding;
  // A Sample ID column with a single genotype column or pair means a row per marker and sample.
  // Otherwise the samples are told apart by their column titles.
  if (table.sample_col >= 0 && table.samples.size() == 1)
    return read_sample_rows(file, path, table, members, error);
  return read_sample_columns(file, path, table, members, error);
}

// Needs two passes: rows_of_members must see every Sample ID before it can tell a wrong ID from
// one further down, and whether the file names one sample only. The second pass then takes the
// genotypes.
bool Reader::read_sample_rows(TextFile& file, const std::string& path, const GenotypeTable& table,
                              const std::vector<int>& members, std::string& error) {
  std::unordered_map<std::string, std::vector<int>> row_members;
  if (!rows_of_members(file, path, table, members, row_members, error)) return false;
  file.rewind();
  for (long l = 0; l < table.title_line; ++l) file.skip_line();
  const GenotypeColumns& g = table.samples[0];
  // The highest column index used, plus one, is the least number of fields a row needs. With
  // columns 0, 1, 2, 3 and 5 in use, a row of 5 fields is passed over and one of 6 is read. A
  // negative second index cannot raise the maximum.
  const size_t need = static_cast<size_t>(
                          std::max({table.name, table.chr, table.pos, table.sample_col, g.first, g.second})) +
                      1;
  std::vector<std::string_view> fields;
  std::string_view line;
  std::string id;
  while (file.next_line(line)) {
    if (split_fields(line, table.tabs, fields) < need) continue;
    id.assign(fields[static_cast<size_t>(table.sample_col)]);
    const auto who = row_members.find(id);
    // Rows of samples outside the family are dropped before marker_of_row, so a marker that only
    // they have is not created and does not enter the record count.
    if (who == row_members.end() || fields[static_cast<size_t>(table.name)].empty()) continue;
    const size_t m = marker_of_row(fields, table);
    // Several members may share one sample ID in the same file, and each of them gets the
    // genotype.
    for (int k : who->second)
      if (!take(k, m, table.coding, g, fields, path, file.line(), error)) return false;
  }
  return true;
}

// Fills row_members from Sample ID text to the members who read those rows. ids answers whether a
// sample is present, while order keeps the IDs as first met, for the messages.
bool Reader::rows_of_members(TextFile& file, const std::string& path, const GenotypeTable& table,
                             const std::vector<int>& members,
                             std::unordered_map<std::string, std::vector<int>>& row_members,
                             std::string& error) {
  std::set<std::string> ids;
  std::vector<std::string> order;
  std::vector<std::string_view> fields;
  std::string_view line;
  while (file.next_line(line)) {
    if (split_fields(line, table.tabs, fields) <= static_cast<size_t>(table.sample_col)) continue;
    const std::string id(fields[static_cast<size_t>(table.sample_col)]);
    if (!id.empty() && ids.insert(id).second) order.push_back(id);
  }
  for (int k : members) {
    const std::string& wanted = sources_[static_cast<size_t>(k)].sample_id;
    if (ids.count(wanted)) {
      // An exact match is preferred. The single-sample fallback below maps the member to the ID in
      // the file, not to the one wanted, because the second pass looks rows up by the text they
      // hold.
      row_members[wanted].push_back(k);
    } else if (ids.size() == 1) {
      extra_.notes.push_back(path + ": its Sample ID column names one sample, " + shown_word(order[0]) +
                             ", not " + shown_word(wanted) + " as the file list does; its rows are read");
      row_members[order[0]].push_back(k);
    } else {
      std::vector<std::string> shown;
      for (size_t i = 0; i < order.size() && i < kShownSamples; ++i) shown.push_back(shown_word(order[i]));
      error = path + ": it holds no rows of sample " + shown_word(wanted) +
              ", the sample ID the file list gives; its Sample ID column names " +
              std::to_string(order.size()) + " sample(s)" +
              (order.empty() ? "" : ": " + shown_samples(shown, order.size()));
      return false;
    }
  }
  return true;
}

// Reads a file with one row per marker and all samples side by side. chosen[j] belongs to
// members[j], and the two lists must stay in step.
bool Reader::read_sample_columns(TextFile& file, const std::string& path, const GenotypeTable& table,
                                 const std::vector<int>& members, std::string& error) {
  std::vector<const GenotypeColumns*> chosen;
  if (!columns_of_members(path, table, members, chosen, error)) return false;
  int last = std::max({table.name, table.chr, table.pos});
  // Only the columns of the chosen samples count towards the needed width, so a row cut short
  // after them is still read.
  for (const GenotypeColumns* c : chosen) last = std::max({last, c->first, c->second});
  const size_t need = static_cast<size_t>(last) + 1;
  std::vector<std::string_view> fields;
  std::string_view line;
  while (file.next_line(line)) {
    if (split_fields(line, table.tabs, fields) < need) continue;
    if (fields[static_cast<size_t>(table.name)].empty()) continue;
    const size_t m = marker_of_row(fields, table);
    for (size_t j = 0; j < members.size(); ++j)
      if (!take(members[j], m, table.coding, *chosen[j], fields, path, file.line(), error)) return false;
  }
  return true;
}

// Each member's columns by the sample named in their titles; a file of one
// sample's columns is that member's.
bool Reader::columns_of_members(const std::string& path, const GenotypeTable& table,
                                const std::vector<int>& members,
                                std::vector<const GenotypeColumns*>& chosen, std::string& error) const {
  // The pointers put in chosen refer to elements of table.samples, so the table must stay alive
  // and unchanged while they are used.
  const std::vector<GenotypeColumns>& list = table.samples;
  // The coding's number picks its words for the message. It is 0 for GType, which has one column,
  // and above 0 for the codings with a pair, hence the plural.
  const int use = static_cast<int>(table.coding);
  for (int k : members) {
    const std::string& wanted = sources_[static_cast<size_t>(k)].sample_id;
    const GenotypeColumns* c = nullptr;
    for (const GenotypeColumns& g : list)
      if (g.prefix == wanted) c = &g;
    if (!c && list.size() == 1) c = &list[0];
    if (!c) {
      std::vector<std::string> shown;
      for (size_t i = 0; i < list.size() && i < kShownSamples; ++i)
        shown.push_back(list[i].prefix.empty() ? "(none)" : shown_word(list[i].prefix));
      error = path + " line " + std::to_string(table.title_line) + ": it has no " + kCodingWords[use] +
              " column" + (use ? "s" : "") + " of sample " + shown_word(wanted) +
              ", the sample ID the file list gives; its " + std::to_string(list.size()) +
              " are titled with the samples " + shown_samples(shown, list.size());
      return false;
    }
    chosen.push_back(c);
  }
  return true;
}

// Fills in places from the marker map, which is read only if some file had no place columns. It
// must run after all files are read, since a later file with such columns may place a marker that
// an earlier one left open.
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
  options.with_x = true;
  if (!map.read(map_path, options)) {
    error = "marker map " + map_path + " could not be read";
    return false;
  }
  // The keys are views of names held by map, so map must outlive this table. A name that occurs
  // twice in the map gets the place of its last entry.
  std::unordered_map<std::string_view, std::pair<int, long>> places;
  for (const MapPlace& p : map.file_order()) {
    const MapMarker& m = map.markers(p.chromosome)[static_cast<size_t>(p.index)];
    places[m.name] = {p.chromosome, m.position};
  }
  for (Marker& m : markers_) {
    // A place given by a signal file wins over the map. A marker that neither places keeps chr 0
    // and is counted among the other contigs.
    if (m.placed) continue;
    const auto found = places.find(m.name);
    if (found == places.end()) continue;
    m.chr = found->second.first;
    m.pos = found->second.second;
  }
  return true;
}

// Puts each marker into one chromosome list or one counter. Together with build this makes every
// marker end in one count: other contigs, unselected, duplicate, no call, indel, other alleles,
// multi-allelic or kept. keep needs an entry for each number up to kChromosomeX.
std::vector<std::vector<size_t>> Reader::markers_by_chromosome(const ChromosomeSet& keep,
                                                               VcfCounts& counts) const {
  std::vector<std::vector<size_t>> by_chr(keep.size());
  for (size_t m = 0; m < markers_.size(); ++m) {
    const Marker& mk = markers_[m];
    // X not asked for is counted among the other contigs, as before X was read.
    if (mk.chr < 1 || mk.chr > kChromosomeX || (mk.chr == kChromosomeX && !keep[kChromosomeX]))
      ++counts.other_contigs;
    else if (!keep[static_cast<size_t>(mk.chr)]) ++counts.unselected;
    else by_chr[static_cast<size_t>(mk.chr)].push_back(m);
  }
  for (std::vector<size_t>& list : by_chr)
    std::stable_sort(list.begin(), list.end(),
                     [&](size_t x, size_t y) { return markers_[x].pos < markers_[y].pos; });
  return by_chr;
}

// Picks the letters that add_marker compares against. A false return has raised one counter, and
// the caller must skip the marker.
bool Reader::marker_alleles(size_t m, bool ab, VcfCounts& counts, char& ref, char& alt) const {
  // The family's letters at the marker.
  std::set<char> letters;
  for (const MemberAlleles& member : alleles_)
    for (char x : {member.first(m), member.second(m)})
      if (x) letters.insert(x);
  if (letters.empty()) {
    ++extra_.no_call_markers;
    return false;
  }
  if (letters.count('I') || letters.count('D')) {
    ++counts.indels;
    return false;
  }
  ref = 'A';
  alt = 'B';
  // With A/B letters both alleles are known beforehand, so a marker where the whole family is AA
  // is kept. Bases show only the alleles that occur, so the tests below need exactly two.
  if (ab) return true;
  if (letters.size() == 1) {
    ++counts.other_alleles;
    return false;
  }
  if (letters.size() > 2) {
    ++counts.multiallelic;
    return false;
  }
  // The set is sorted, so its ends are the two letters in alphabetical order: members with G G and
  // A G give ref A and alt G.
  ref = *letters.begin();
  alt = *letters.rbegin();
  return true;
}

void Reader::add_marker(size_t m, char ref, char alt, bool ab, const XGenotypeRules& rules,
                        PhasedChromosome& chrom, VcfCounts& counts) const {
  const Marker& mk = markers_[m];
  // Tested once per marker because it depends on the chromosome and position alone; the member's
  // sex is asked separately below.
  const bool by_sex = rules.by_sex(chrom.number, mk.pos);
  ++counts.kept;
  chrom.pos.push_back(mk.pos);
  if (mk.name.find_first_of(" \t") != std::string::npos) {
    if (counts.blank_ids++ == 0) counts.first_blank_id = mk.name;
    chrom.id.push_back(std::to_string(chrom.number) + ":" + std::to_string(mk.pos));
  } else {
    chrom.id.push_back(mk.name);
  }
  // The letters written out differ from those compared: under A/B coding ref is still 'A' in the
  // comparisons below, while '1' is stored.
  chrom.ref.push_back(ab ? '1' : ref);
  chrom.alt.push_back(ab ? '2' : alt);
  for (size_t k = 0; k < alleles_.size(); ++k) {
    const char x = alleles_[k].first(m), y = alleles_[k].second(m);
    VcfSampleCounts& sc = counts.sample[k];
    ++sc.genotypes;
    uint8_t h0 = kMissingAllele, h1 = kMissingAllele;
    // With ref A and alt G, the letters G A give 1 and 0, swapped to 0 and 1; G G gives 1 and 1.
    if (x && y) {
      h0 = x == ref ? 0 : 1;
      h1 = y == ref ? 0 : 1;
      if (h0 > h1) std::swap(h0, h1);  // REF first, as the genotype is unphased
      if (h0 != h1 && by_sex && rules.of(k) == XPloidy::Male) {
        // A male's one X shows as AA or BB; AB is a genotyping error.
        ++sc.male_x_het;
        ++sc.missing;
        h0 = h1 = kMissingAllele;
      } else if (h0 != h1) {
        ++sc.unphased_het;
      }
    } else {
      ++sc.missing;
    }
    // Appended for every member, missing or not, so that each row keeps the same length as
    // chrom.pos and an index means the same marker in all of them.
    chrom.hap[2 * k].push_back(h0);
    chrom.hap[2 * k + 1].push_back(h1);
  }
}

// Codes and stores the kept chromosomes in ascending order, X last. The counts must already have a
// sample entry for each member.
void Reader::build(const ChromosomeSet& keep, const XGenotypeRules& x, std::vector<PhasedChromosome>& out,
                   VcfCounts& counts,
                   const std::function<void(const PhasedChromosome&)>& chromosome_done) const {
  // The first member's coding stands for all, which holds because read_signal_genotypes refuses
  // mixed codings before it calls build.
  const bool ab = coding_.empty() || coding_[0] == GenotypeCoding::GType ||
                  coding_[0] == GenotypeCoding::AlleleAB;
  const std::vector<std::vector<size_t>> by_chr = markers_by_chromosome(keep, counts);
  for (int c = 1; c <= kChromosomeX; ++c) {
    const std::vector<size_t>& list = by_chr[static_cast<size_t>(c)];
    if (list.empty()) continue;
    PhasedChromosome chrom;
    chrom.number = c;
    chrom.hap.assign(2 * alleles_.size(), std::vector<uint8_t>());
    // Moves on only when a marker is kept, so one left out does not block another at its position.
    // Of two at 100, if the first has no call the second is kept; if the first is kept the second
    // counts as a duplicate.
    long last_pos = -1;
    for (size_t m : list) {
      if (markers_[m].pos == last_pos) {
        ++counts.duplicate_positions;
        continue;
      }
      char ref = 'A', alt = 'B';
      if (!marker_alleles(m, ab, counts, ref, alt)) continue;
      last_pos = markers_[m].pos;
      add_marker(m, ref, alt, ab, x, chrom, counts);
    }
    // A chromosome whose markers were all left out is still added, with empty rows; one that had
    // no markers is not.
    out.push_back(std::move(chrom));
    // The callback gets the stored element, as chrom has been moved from. The reference holds only
    // until the next chromosome is added, when out may move its elements.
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
                           const std::string& map_path, const ChromosomeSet& keep,
                           std::vector<PhasedChromosome>& out, VcfCounts& counts,
                           SignalGenotypeCounts& extra, std::string& error,
                           const std::function<void(const PhasedChromosome&)>& chromosome_done,
                           const XGenotypeRules& x) {
  out.clear();
  counts = VcfCounts();
  counts.sample.assign(sources.size(), VcfSampleCounts());
  extra = SignalGenotypeCounts();
  Reader reader(sources, extra);
  // Each file once, for every member it holds, in the members' order.
  std::vector<std::string> paths;
  std::unordered_map<std::string, std::vector<int>> members;
  // A path enters paths when its member list is still empty, so each file is read once. Sources
  // with the files a, b, a give the paths a, b and the members 0, 2 for a and 1 for b.
  for (size_t k = 0; k < sources.size(); ++k) {
    auto& list = members[sources[k].path];
    if (list.empty()) paths.push_back(sources[k].path);
    list.push_back(static_cast<int>(k));
  }
  for (const std::string& p : paths)
    if (!reader.read_file(p, members[p], error)) return false;
  const std::vector<GenotypeCoding>& coding = reader.coding();
  // Comparing with member 0 alone is enough, since equality with it makes all codings equal.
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
  reader.build(keep, x, out, counts, chromosome_done);
  return true;
}
