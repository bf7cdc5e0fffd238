/*
 * Runs famsim and then the pipeline script in one directory, and reads the files of a finished run
 * back into a FamilyData. read_family takes the marker map first, because the SNP and share
 * readers turn names into indices through it, and then the truth, whose haplotype stretches decide
 * which chromosomes' files are opened. Work stops at the first failure, with its message left in
 * error. The readers of the marker map, the SNP maps and the share lists go through
 * for_each_record, which puts the path and line number in front of a record's problem.
 */
#include "FamilyData.h"

#include <string_view>

#include "TextFile.h"
#include "test_util.h"

namespace e2e {

namespace {

// The words are views into the text of line and hold no copy, so anything kept beyond the current
// record has to be turned into a std::string first, as the readers below do.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  split_words(line, words);
  return words;
}

std::string where(const TextFile& file) {
  return file.path() + " line " + std::to_string(file.line());
}

// Reads the data lines of a file (blank lines and '#' lines skipped), each
// split into words, and hands them to take(words) -> error text or "".
template <typename Take>
bool for_each_record(const std::string& path, std::string& error, Take take) {
  TextFile file;
  if (!file.open(path)) {
    error = path + " could not be opened";
    return false;
  }
  std::string_view line;
  while (file.next_line(line)) {
    std::vector<std::string_view> words = split(line);
    if (words.empty() || words[0][0] == '#') continue;
    // An empty string from take means the record was accepted or deliberately passed over; any
    // other text ends the reading. Records taken before that stay in the caller's container.
    std::string problem = take(words);
    if (!problem.empty()) {
      error = where(file) + ": " + problem;
      return false;
    }
  }
  return true;
}

bool to_int(std::string_view word, int& value) { return parse_int(word, value); }

// Converts the words in [from, to) and expects the caller to have checked that there are at least
// `to` of them. On failure out holds the numbers before the bad word.
bool all_ints(const std::vector<std::string_view>& words, size_t from, size_t to,
              std::vector<int>& out) {
  out.clear();
  for (size_t i = from; i < to; ++i) {
    int v = 0;
    if (!to_int(words[i], v)) return false;
    out.push_back(v);
  }
  return true;
}

bool file_exists(const std::string& path) { return testutil::file_exists(path); }

}  // namespace

std::string famsim_program() { return FAMSIM_BIN; }

std::string pipeline_script() {
  // The build copies the script next to the programs; the source copy serves
  // when the test runs from a build that did not.
  const std::string built = std::string(TEST_BIN_DIR) + "/famcnv_pipeline.sh";
  if (file_exists(built)) return built;
  return std::string(TEST_SOURCE_DIR) + "/tools/pipeline/famcnv_pipeline.sh";
}

bool simulate_and_call(const std::string& dir, const std::vector<std::string>& famsim_args,
                       std::string& error) {
  std::vector<std::string> args = famsim_args;
  // The output goes to "." because famsim is run with dir as its directory; the pipeline's
  // --workdir below is "." for the same reason, so it finds what famsim wrote.
  args.push_back("--out");
  args.push_back(".");
  testutil::RunResult sim = testutil::run(famsim_program(), args, dir);
  if (sim.status != 0) {
    error = "famsim failed with status " + std::to_string(sim.status) + ":\n" + sim.err;
    return false;
  }
  testutil::RunResult pipe = testutil::run(
      "/bin/bash",
      {pipeline_script(), "--velmora", VELMORA_BIN, "--orvane", ORVANE_BIN, "--trelvo",
       TRELVO_BIN, "--workdir", "."},
      dir);
  if (pipe.status != 0) {
    error = "pipeline failed with status " + std::to_string(pipe.status) + ":\n" + pipe.err;
    return false;
  }
  return true;
}

bool read_truth_cnv(const std::string& path, std::vector<TrueCnv>& out, std::string& error) {
  return read_truth_cnv_file(path, out, error);
}

bool read_truth_haplotypes(const std::string& path, std::vector<TrueStretch>& out,
                           std::string& error) {
  return read_truth_haplotypes_file(path, out, error);
}

bool read_calls(const std::string& path, int members, std::vector<CallLine>& out,
                std::string& error) {
  CallsFile file;
  if (!read_calls_file(path, file, error, members)) return false;
  // Reached only after the whole file was read, so on a failure out keeps its former content.
  out = std::move(file.lines);
  return true;
}

namespace {

bool read_marker_map(const std::string& path, FamilyData& data, std::string& error) {
  // One running number per chromosome, so the markers of different chromosomes may be interleaved
  // in the file without disturbing each other's indices.
  std::unordered_map<int, int> count;
  return for_each_record(path, error, [&](const std::vector<std::string_view>& w) -> std::string {
    // Name Chr Position PFB; a title line has no chromosome number.
    if (w.size() < 4) return "expected Name Chr Position PFB";
    int chr = 0;
    // Passes over the line without counting it, so the first marker after the title still gets
    // index 1. This holds for any line whose second word is not an integer.
    if (!to_int(w[1], chr)) return "";
    // Counting before storing makes the index 1-based: the third marker listed for chromosome 2
    // gets 3, whatever stood between. A name that occurs twice keeps its last index, and both
    // lines are counted.
    data.marker_index[std::string(w[0])] = ++count[chr];
    return "";
  });
}

bool read_snps(const std::string& path, const FamilyData& data, SnpList& out,
               std::string& error) {
  return for_each_record(path, error, [&](const std::vector<std::string_view>& w) -> std::string {
    if (w.size() != 4) return "expected chr name cM position";
    auto it = data.marker_index.find(std::string(w[1]));
    if (it == data.marker_index.end()) return "SNP " + std::string(w[1]) + " is not in the marker map";
    out.names.emplace_back(w[1]);
    // Names and marker indices grow together, so entry i of both belongs to the same SNP. The
    // file's order is kept, and snp_range later needs these indices to be ascending.
    out.marker.push_back(it->second);
    return "";
  });
}

bool read_share(const std::string& path, const FamilyData& data, std::vector<ShareRow>& out,
                std::string& error) {
  // Chromosome, first SNP and last SNP, then two labels per member: a family of four has 3 + 2 * 4
  // = 11 fields. The labels of member k therefore end up at 2 * (k - 1) and the place after it.
  const size_t fields = 3 + 2 * data.members;
  return for_each_record(path, error, [&](const std::vector<std::string_view>& w) -> std::string {
    if (w.size() != fields)
      return "expected " + std::to_string(fields) + " fields, found " + std::to_string(w.size());
    ShareRow r;
    if (!to_int(w[0], r.chr)) return "chromosome is not an integer";
    auto first = data.marker_index.find(std::string(w[1]));
    auto last = data.marker_index.find(std::string(w[2]));
    if (first == data.marker_index.end() || last == data.marker_index.end())
      return "an SNP of the line is not in the marker map";
    r.first = first->second;
    r.last = last->second;
    if (!all_ints(w, 3, fields, r.labels)) return "a label is not an integer";
    out.push_back(r);
    return "";
  });
}

}  // namespace

bool read_family(const std::string& dir, int members, FamilyData& data, std::string& error) {
  // Starts from an empty record so that nothing of an earlier run survives, since the SNP and
  // share readers append. After a failure data holds whatever was read up to then.
  data = FamilyData();
  data.dir = dir;
  data.members = members;
  if (!read_marker_map(dir + "/configfile/Illumina.550k.pfb", data, error)) return false;
  if (!read_truth_cnv(dir + "/truth_cnv.txt", data.truth_cnv, error)) return false;
  if (!read_truth_haplotypes(dir + "/truth_haplotypes.txt", data.truth_haps, error)) return false;
  // Collects each chromosome once, in the order in which the truth first names it. A chromosome
  // without a true stretch is not read, and a lookup of its SNPs or share rows with at() would
  // throw.
  for (const TrueStretch& s : data.truth_haps) {
    bool seen = false;
    for (int c : data.chromosomes) seen = seen || c == s.chr;
    if (!seen) data.chromosomes.push_back(s.chr);
  }
  for (int chr : data.chromosomes) {
    const std::string c = std::to_string(chr);
    if (!read_snps(dir + "/chr" + c + ".map", data, data.snps[chr], error)) return false;
    if (!read_share(dir + "/share_chr" + c + ".txt", data, data.share[chr], error)) return false;
  }
  if (!read_calls(dir + "/cnv_calls.txt", members, data.calls, error)) return false;
  data.trelvo_log = testutil::read_file(dir + "/logs/trelvo.log");
  return true;
}

}  // namespace e2e
