// The family calling driver: runs orvane on the share list, reads the share
// index file and the marker map, loads, normalises and checks every family
// member of the file list into the per-chromosome family matrices, writes the
// raw family matrices and hands each chromosome with share rows to the
// calling step.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "FamilyModel.h"
#include "Intensity.h"
#include "MatrixFile.h"
#include "OutputFile.h"
#include "ShownText.h"
#include "TextFile.h"
#include "ToolRunner.h"

namespace {

double seconds_since(std::time_t start) { return std::difftime(std::time(nullptr), start); }

// True when the file opens and its first byte can be read (a folder opens
// but cannot be read).
bool can_open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fgetc(f);
  const bool readable = !std::ferror(f);
  std::fclose(f);
  return readable;
}

struct FileListRecord {
  std::string_view path;
  std::string_view sample_id;
  long line;
};

// Records of two words, in file order. A last word without its partner is
// no record.
std::vector<FileListRecord> read_file_list(TextFile& file) {
  std::vector<FileListRecord> records;
  std::string_view path, id;
  while (file.next_word(path)) {
    long line = file.line();
    if (!file.next_word(id)) {
      std::fprintf(stderr, "Intensity list file %s, line %ld: \"%s\" has no sample ID; it is not used.\n",
                   file.path().c_str(), line, shown_word(path).c_str());
      break;
    }
    records.push_back({path, id, line});
  }
  return records;
}

// True, after a message, when out_path is one of the signal files the file
// list names: the calls would overwrite it. Looked at before anything is
// written; the list's own faults are told when it is read.
bool output_is_a_signal_file(const std::string& filelist_path, const std::string& out_path) {
  TextFile list;
  if (!list.open(filelist_path)) return false;
  std::string_view path, id;
  while (list.next_word(path)) {
    const long line = list.line();
    if (same_file(std::string(path), out_path)) {
      std::fprintf(stderr,
                   "\nCNV output file %s is the intensity file %s of intensity list file %s, line "
                   "%ld; it would be overwritten. Choose another -outfile.\n",
                   out_path.c_str(), std::string(path).c_str(), filelist_path.c_str(), line);
      return true;
    }
    if (!list.next_word(id)) break;
  }
  return false;
}

// Runs orvane so that the share index file at index_path is made afresh from
// the share list; 0 when it ended well.
int make_share_index(const std::string& map_path, const std::string& share_path,
                     const std::string& index_path) {
  // A share index file of an earlier run must never stand in for this one.
  if (std::remove(index_path.c_str()) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "\nShare file  %s  from an earlier run could not be removed: %s\n",
                 index_path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string looked_at;
  const std::string tool = find_share_tool(&looked_at);
  if (tool.empty()) {
    std::fprintf(stderr, "\nThe share-conversion tool orvane was not found (looked for %s).\n",
                 looked_at.c_str());
    return 1;
  }
  const std::vector<std::string> args = {"-map", map_path, "-sha", share_path, "-out", index_path};
  std::fprintf(stderr, "\n %s", tool.c_str());
  for (const std::string& a : args) std::fprintf(stderr, " %s", a.c_str());
  std::fprintf(stderr, "\n");
  std::fflush(stderr);

  std::string problem;
  const int status = run_tool(tool, args, &problem);
  if (status < 0) {
    std::fprintf(stderr, "\nThe share-conversion tool %s %s.\n", tool.c_str(), problem.c_str());
    return 1;
  }
  if (status != 0) {
    std::fprintf(stderr, "\nThe share-conversion tool %s ended with status %d; share list %s was not converted.\n",
                 tool.c_str(), status, share_path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int Intensity::Nuclear_Family_LASSO_Calling(int chromosome, int StartSubject, int EndSubject,
                                            const std::string& map_path,
                                            const std::string& share_path,
                                            const std::string& filelist_path, int baf_max,
                                            int all_states, double PI, double lam,
                                            const std::string& para_path,
                                            const std::string& out_path) {
  const std::time_t start = std::time(nullptr);

  if (output_is_a_signal_file(filelist_path, out_path)) return 1;
  const std::string index_path = share_path + ".SHTemp";
  if (make_share_index(map_path, share_path, index_path) != 0) return 1;

  if (!can_open(index_path)) {
    std::fprintf(stderr, "Share file  %s  could not be opened\n", index_path.c_str());
    return 1;
  }
  Matrix<int> share;
  if (read_without_dim(share, index_path) != 0) return 1;
  const int width = share.num_cols();
  const int members = width / 2 - 1;
  if (width < 5 || width % 2 == 0) {
    std::fprintf(stderr,
                 "\nShare file  %s  has %d columns; it needs the chromosome, the first and last "
                 "marker and two labels per member (5, 7, 9, ... columns).\n",
                 index_path.c_str(), width);
    return 1;
  }
  // The model places a father, a mother and up to kMaxChildren children; a
  // share file of another shape could only have every row skipped, so the
  // run stops before any sample is loaded.
  if (members < 2 || members - 2 > kMaxChildren) {
    std::fprintf(stderr,
                 "\nShare file  %s  has label pairs for %d member(s); a family here is a father, "
                 "a mother and at most %d children.\n",
                 index_path.c_str(), members, kMaxChildren);
    return 1;
  }

  InitialIntensity();
  if (readMAPFile(map_path) != 0) return 1;

  // Rows whose markers or labels lie outside the design are reported and
  // skipped by the calling step, and make the run end with status 1.

  const Vector<int> chr_start = ChrStart;
  for (int c = 1; c <= 22; ++c) {
    FamilyLRR[c].resize(ChrMarkerNum[c], members, -1000.0);
    FamilyBAF[c].resize(ChrMarkerNum[c], members, -1000.0);
  }
  std::fprintf(stderr, "\nBuild Hash Table of Probes Time: %gs.\n", seconds_since(start));

  TextFile list;
  if (!list.open(filelist_path)) {
    std::fprintf(stderr, "Intensity list file  %s  could not be opened\n", filelist_path.c_str());
    return 1;
  }
  if (StartSubject < 1) StartSubject = 1;
  const std::vector<FileListRecord> records = read_file_list(list);

  // Records before the subject range are counted (they keep their columns)
  // but not loaded; records after it are not counted.
  int counted = 0;
  for (size_t r = 0; r < records.size(); ++r)
    if (counted + 1 < StartSubject || counted + 1 <= EndSubject) ++counted;
  if (counted > members) {
    std::fprintf(stderr,
                 "\nIntensity list file  %s  names %d family members to place, but share file  %s  "
                 "has label pairs for only %d; both must list the same members.\n",
                 filelist_path.c_str(), counted, index_path.c_str(), members);
    return 1;
  }

  int k = 0;
  for (const FileListRecord& record : records) {
    if (k + 1 < StartSubject) {
      ++k;
      continue;
    }
    if (k + 1 > EndSubject) continue;

    const std::time_t sample_start = std::time(nullptr);
    const std::string path(record.path);
    std::fprintf(stderr, "\nReading File:... %d ... %s", k + 1, path.c_str());
    bool loaded = true;
    if (!can_open(path)) {
      std::fprintf(stderr, "\t\t intensity data missing.");
      loaded = false;
    } else if (readINTFileAllChr(path) != 0) {
      // Opened a moment ago but not readable now (or a folder): the reader
      // has said so, and the previous sample must not stand in for it.
      loaded = false;
    } else {
      Vector<double> figures = Normalization_Single_lasso_RS_CNV();
      // A spread that is not a number says nothing good about the sample.
      if (!(figures[2] < 0.35)) {
        std::fprintf(stderr, " Data quality is bad.\n This sample is ignored.");
        loaded = false;
      }
    }
    if (loaded) {
      for (int c = 1; c <= 22; ++c) {
        if (chromosome != 0 && chromosome != c) continue;
        Matrix<double>& lrr = FamilyLRR[c];
        Matrix<double>& baf = FamilyBAF[c];
        for (int g = chr_start[c]; g < chr_start[c + 1]; ++g) {
          lrr[g - chr_start[c]][k] = LRR[g];
          baf[g - chr_start[c]][k] = BAF[g];
        }
      }
    }
    std::fprintf(stderr, "\t...Done. Time: %gs.\n", seconds_since(sample_start));
    ++k;
  }
  const int K = k;

  // The output file holds this run's calls only: it is emptied here even when
  // no chromosome ends up being called, so an earlier run's lines can never
  // pass for this run's results. The calling step then appends, to a file
  // under a temporary name beside the output that is renamed into place once
  // every chromosome is called: a run that stops or is interrupted leaves the
  // emptied file, never one that looks complete.
  OutputFile calls;
  std::string calls_path = out_path;
  if (!OutputStarted) {
    std::FILE* out = std::fopen(out_path.c_str(), "w");
    if (!out || std::fclose(out) != 0 || !calls.open(out_path)) {
      std::fprintf(stderr, "\nCNV output file %s could not be opened for writing.\n", out_path.c_str());
      return 1;
    }
    calls_path = calls.write_path();
    OutputStarted = true;
  }

  std::fprintf(stderr, "\nCall CNV:... ");
  const std::time_t call_start = std::time(nullptr);
  int result = 0;
  for (int c = 1; c <= 22; ++c) {
    if (chromosome != 0 && chromosome != c) continue;
    std::fprintf(stderr, " %d", c);

    int rows = 0;
    for (int r = 0; r < share.num_rows(); ++r)
      if (share[r][0] == c) ++rows;
    if (rows == 0) continue;
    Matrix<int> share_rows(rows, width - 1, 0);
    rows = 0;
    for (int r = 0; r < share.num_rows(); ++r) {
      if (share[r][0] != c) continue;
      for (int j = 1; j < width; ++j) share_rows[rows][j - 1] = share[r][j];
      ++rows;
    }

    const int markers = FamilyLRR[c].num_rows();
    const std::string tail = filelist_path + ".Chr." + std::to_string(c) + ".txt";
    const std::string lrr_file = "Family_LRR.Raw." + tail;
    const std::string baf_file = "Family_BAF.Raw." + tail;
    // A raw matrix file that cannot be written is named and fails the run,
    // but the chromosome is still called: its calls are worth having.
    for (const auto& [matrix, file] : {std::make_pair(&FamilyLRR[c], &lrr_file),
                                       std::make_pair(&FamilyBAF[c], &baf_file)}) {
      if (save_no_dim(SubMatrix(*matrix, 0, markers - 1, 0, K - 1), *file) != 0) {
        std::fprintf(stderr, "\nRaw family matrix file %s could not be written.\n", file->c_str());
        result = 1;
      }
    }

    const int called = CNVCalling_LASSO(FamilyLRR[c], FamilyBAF[c], MarkerPfb[c], baf_max,
                                        all_states, share_rows, PI, lam, para_path, c, calls_path);
    if (called == kCallingStopped) return 1;
    if (called != 0) result = 1;
  }
  if (calls.is_open() && !calls.commit()) {
    std::fprintf(stderr, "\nCNV output file %s could not be written: %s.\n", out_path.c_str(),
                 calls.problem().c_str());
    return 1;
  }
  std::fprintf(stderr, "\t...Done. Time: %gs.", seconds_since(call_start));
  return result;
}
