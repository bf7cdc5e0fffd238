// The family calling driver: runs orvane on the share list, reads the share
// index file and the marker map, loads, normalises and checks every family
// member of the file list into the per-chromosome family matrices, writes the
// raw family matrices and hands each chromosome with share rows to the
// calling step.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "FamilyModel.h"
#include "FileList.h"
#include "Intensity.h"
#include "MatrixFile.h"
#include "ParameterFile.h"
#include "ShareRows.h"
#include "ToolRunner.h"
#include "Trelvo_Settings.h"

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

std::string share_index_path(const TrelvoSettings& s) { return s.share_path + ".SHTemp"; }

// The first record of the subject range, one-based.
int first_subject(const TrelvoSettings& s) { return s.StartSubject < 1 ? 1 : s.StartSubject; }

bool chromosome_in_run(const TrelvoSettings& s, int c) { return s.chromosome == 0 || s.chromosome == c; }

}  // namespace

int Intensity::RunShareConversion(const TrelvoSettings& s) {
  const std::string& map_path = s.map_path;
  const std::string& share_path = s.share_path;
  const std::string index_path = share_index_path(s);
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
  std::vector<std::string> args = {"-map", map_path, "-sha", share_path, "-out", index_path};
  if (s.ALL_NAMES) args.push_back("-allnames");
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

int Intensity::ReadShareIndex(const TrelvoSettings& s) {
  const std::string index_path = share_index_path(s);
  if (!can_open(index_path)) {
    std::fprintf(stderr, "Share file  %s  could not be opened\n", index_path.c_str());
    return 1;
  }
  read_without_dim(ShareIndex, index_path);
  const int width = ShareIndex.num_cols();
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
  // Overlapping rows would have every CNV inside them called twice.
  std::vector<ShareSpan> spans;
  for (int r = 0; r < ShareIndex.num_rows(); ++r)
    spans.push_back({ShareIndex[r][0], ShareIndex[r][1], ShareIndex[r][2], r + 1L});
  const std::vector<std::string> overlaps = overlapping_share_rows(spans);
  for (const std::string& overlap : overlaps)
    std::fprintf(stderr, "\nShare file  %s: %s; every stretch of a chromosome must be given once.\n",
                 index_path.c_str(), overlap.c_str());
  if (!overlaps.empty()) return 1;
  ShareMembers = members;
  return 0;
}

int Intensity::ReadMarkerMap(const TrelvoSettings& s) {
  InitialIntensity();
  AllNames = s.ALL_NAMES;
  if (readMAPFile(s.map_path) != 0) return 1;
  // Rows whose markers or labels lie outside the design are reported and
  // skipped by the calling step, and make the run end with status 1.
  for (int c = 1; c <= 22; ++c) {
    FamilyLRR[c].resize(ChrMarkerNum[c], ShareMembers, -1000.0);
    FamilyBAF[c].resize(ChrMarkerNum[c], ShareMembers, -1000.0);
  }
  return 0;
}

int Intensity::CheckShareRowsFit(const TrelvoSettings& s) {
  std::string chromosomes;
  for (int r = 0; r < ShareIndex.num_rows(); ++r) {
    const int c = ShareIndex[r][0];
    if (c >= 1 && c <= 22 && chromosome_in_run(s, c) && ChrMarkerNum[c] > 0) return 0;
    const std::string name = std::to_string(c);
    if ((" " + chromosomes + ",").find(" " + name + ",") == std::string::npos)
      chromosomes += (chromosomes.empty() ? "" : ", ") + name;
  }
  std::fprintf(stderr,
               "\nNo share row fits this run, so no CNV can be called: share file  %s  has rows for "
               "chromosome(s) %s, ",
               share_index_path(s).c_str(), chromosomes.empty() ? "(none)" : chromosomes.c_str());
  if (s.chromosome != 0)
    std::fprintf(stderr, "but the run calls chromosome %d (-chrid).\n", s.chromosome);
  else
    std::fprintf(stderr, "none of which has markers in MAP file %s.\n", s.map_path.c_str());
  return 1;
}

int Intensity::CheckParameterFile(const TrelvoSettings& s) {
  ModelParameters parameters;
  std::string error;
  switch (read_parameter_file(s.para_path, parameters, error)) {
    case ParameterFileStatus::Read: return 0;
    case ParameterFileStatus::Unreadable:
      std::printf("Can't open %s for reading.\n", s.para_path.c_str());
      std::fflush(stdout);
      return 1;
    case ParameterFileStatus::Invalid: break;
  }
  std::fprintf(stderr, "\n%s\n", error.c_str());
  return 1;
}

int Intensity::ReadFileList(const TrelvoSettings& s) {
  FileList list;
  const FileListStatus status = read_file_list(s.filelist_path, list);
  if (status == FileListStatus::Unreadable) {
    std::fprintf(stderr, "Intensity list file  %s  could not be opened\n", s.filelist_path.c_str());
    return 1;
  }
  for (const std::string& message : list.messages) std::fprintf(stderr, "%s\n", message.c_str());
  if (status == FileListStatus::Malformed) return 1;
  FileListRecords = std::move(list.records);

  // Records before the subject range are counted (they keep their columns)
  // but not loaded; records after it are not counted.
  const int start = first_subject(s);
  int counted = 0;
  for (size_t r = 0; r < FileListRecords.size(); ++r)
    if (counted + 1 < start || counted + 1 <= s.EndSubject) ++counted;
  if (counted > ShareMembers) {
    std::fprintf(stderr,
                 "\nIntensity list file  %s  names %d family members to place, but share file  %s  "
                 "has label pairs for only %d; both must list the same members.\n",
                 s.filelist_path.c_str(), counted, share_index_path(s).c_str(), ShareMembers);
    return 1;
  }
  return 0;
}

int Intensity::LoadMembers(const TrelvoSettings& s) {
  const int start = first_subject(s);
  MemberStatus.assign(FileListRecords.size(), "outside_range");
  MemberSpread.assign(FileListRecords.size(), std::nan(""));
  int used = 0;
  int k = 0;
  for (const FileListRecord& record : FileListRecords) {
    if (k + 1 < start) {
      ++k;
      continue;
    }
    if (k + 1 > s.EndSubject) continue;
    std::string& status = MemberStatus[k];

    const std::time_t sample_start = std::time(nullptr);
    const std::string& path = record.path;
    std::fprintf(stderr, "\nReading File:... %d ... %s", k + 1, path.c_str());
    bool loaded = true;
    int read = kSampleRead;
    if (!can_open(path)) {
      std::fprintf(stderr, "\t\t intensity data missing.");
      loaded = false;
      status = "missing_file";
    } else if ((read = readINTFileAllChr(path, record.sample_id)) != kSampleRead) {
      // Opened a moment ago but not readable now (or a folder), or without
      // any usable record: the reader has said so, and the previous sample
      // must not stand in for it.
      loaded = false;
      status = read == kSampleColumnsMissing ? "missing_columns"
               : read == kSampleNoMarker     ? "no_marker_found"
                                             : "missing_file";
    } else {
      Vector<double> figures = Normalization_Single_lasso_RS_CNV();
      MemberSpread[k] = figures[2];
      // A spread that is not a number says nothing good about the sample.
      if (!(figures[2] < 0.35)) {
        std::fprintf(stderr, " Data quality is bad.\n This sample is ignored.");
        loaded = false;
        status = "bad_quality";
      }
    }
    if (loaded) {
      status = "used";
      ++used;
      for (int c = 1; c <= 22; ++c) {
        if (!chromosome_in_run(s, c)) continue;
        Matrix<double>& lrr = FamilyLRR[c];
        Matrix<double>& baf = FamilyBAF[c];
        for (int g = ChrStart[c]; g < ChrStart[c + 1]; ++g) {
          lrr[g - ChrStart[c]][k] = LRR[g];
          baf[g - ChrStart[c]][k] = BAF[g];
        }
      }
    }
    std::fprintf(stderr, "\t...Done. Time: %gs.\n", seconds_since(sample_start));
    ++k;
  }
  LoadedMembers = k;
  if (used == 0) {
    std::fprintf(stderr,
                 "\nNo member of the family has usable data (see the messages above), so no CNV can "
                 "be called.\n");
    return 1;
  }
  return 0;
}

int Intensity::WriteMembers(const TrelvoSettings& s) {
  const std::string path = s.out_path + ".members.tsv";
  std::string text = "sample\tstatus\tsnp_lrr_spread\n";
  char spread[64];
  for (size_t r = 0; r < FileListRecords.size(); ++r) {
    if (std::isnan(MemberSpread[r])) std::snprintf(spread, sizeof spread, ".");
    else std::snprintf(spread, sizeof spread, "%g", MemberSpread[r]);
    text += FileListRecords[r].sample_id + "\t" + MemberStatus[r] + "\t" + spread + "\n";
  }
  std::FILE* out = std::fopen(path.c_str(), "w");
  const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (!out || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "\nMembers file %s could not be written.\n", path.c_str());
    return 1;
  }
  return 0;
}

int Intensity::StartOutput(const std::string& out_path) {
  // The output file holds this run's calls only: it is emptied before any
  // chromosome is called, even when none ends up being called, so an
  // earlier run's lines can never pass for this run's results.
  if (OutputStarted) return 0;
  std::FILE* out = std::fopen(out_path.c_str(), "w");
  if (!out || std::fclose(out) != 0) return 1;
  OutputStarted = true;
  return 0;
}

int Intensity::WriteRawMatrices(const TrelvoSettings& s, int c) {
  const int markers = FamilyLRR[c].num_rows();
  // Named from the file list's own name, so that a list given with a folder
  // (lists/fam1.txt) still puts them in the working directory.
  const std::string tail = base_name(s.filelist_path) + ".Chr." + std::to_string(c) + ".txt";
  const std::string lrr_file = "Family_LRR.Raw." + tail;
  const std::string baf_file = "Family_BAF.Raw." + tail;
  int result = 0;
  for (const auto& [matrix, file] : {std::make_pair(&FamilyLRR[c], &lrr_file),
                                     std::make_pair(&FamilyBAF[c], &baf_file)}) {
    if (save_no_dim(SubMatrix(*matrix, 0, markers - 1, 0, LoadedMembers - 1), *file) != 0) {
      std::fprintf(stderr, "\nRaw family matrix file %s could not be written.\n", file->c_str());
      result = 1;
    }
  }
  return result;
}

int Intensity::CallChromosomes(const TrelvoSettings& s) {
  std::fprintf(stderr, "\nCall CNV:... ");
  const std::time_t call_start = std::time(nullptr);
  const int width = ShareIndex.num_cols();
  int result = 0;
  for (int c = 1; c <= 22; ++c) {
    if (!chromosome_in_run(s, c)) continue;
    std::fprintf(stderr, " %d", c);

    int rows = 0;
    for (int r = 0; r < ShareIndex.num_rows(); ++r)
      if (ShareIndex[r][0] == c) ++rows;
    if (rows == 0) continue;
    // A row whose labels are not the family's is named and skipped; the
    // rest of the chromosome is still called, and the run ends with status 1.
    std::vector<char> fits(ShareIndex.num_rows(), 0);
    for (int r = 0; r < ShareIndex.num_rows(); ++r) {
      if (ShareIndex[r][0] != c) continue;
      const std::string problem = share_label_problem(ShareIndex[r] + 3, width - 3);
      if (problem.empty()) {
        fits[r] = 1;
        continue;
      }
      std::fprintf(stderr, "\nShare file  %s, line %d: %s; the row is skipped.\n",
                   share_index_path(s).c_str(), r + 1, problem.c_str());
      --rows;
      result = 1;
    }
    if (rows == 0) continue;
    Matrix<int> share_rows(rows, width - 1, 0);
    rows = 0;
    for (int r = 0; r < ShareIndex.num_rows(); ++r) {
      if (!fits[r]) continue;
      for (int j = 1; j < width; ++j) share_rows[rows][j - 1] = ShareIndex[r][j];
      ++rows;
    }

    // A raw matrix file that cannot be written is named and fails the run,
    // but the chromosome is still called: its calls are worth having.
    if (WriteRawMatrices(s, c) != 0) result = 1;

    if (CNVCalling_LASSO(FamilyLRR[c], FamilyBAF[c], MarkerPfb[c], s.baf_max, s.all_states,
                         share_rows, s.PI, s.lam, s.para_path, c, s.out_path) != 0)
      result = 1;
  }
  std::fprintf(stderr, "\t...Done. Time: %gs.", seconds_since(call_start));
  return result;
}

int Intensity::CallFamily(const TrelvoSettings& s) {
  const std::time_t start = std::time(nullptr);
  if (RunShareConversion(s) != 0 || ReadShareIndex(s) != 0 || ReadMarkerMap(s) != 0 ||
      CheckShareRowsFit(s) != 0)
    return 1;
  std::fprintf(stderr, "\nBuild Hash Table of Probes Time: %gs.\n", seconds_since(start));
  if (CheckParameterFile(s) != 0 || ReadFileList(s) != 0 || LoadMembers(s) != 0) return 1;
  if (StartOutput(s.out_path) != 0) {
    std::fprintf(stderr, "\nCNV output file %s could not be opened for writing.\n", s.out_path.c_str());
    return 1;
  }
  const int members = WriteMembers(s);
  return CallChromosomes(s) != 0 || members != 0 ? 1 : 0;
}

int Intensity::Nuclear_Family_LASSO_Calling(int chromosome, int StartSubject, int EndSubject,
                                            const std::string& map_path,
                                            const std::string& share_path,
                                            const std::string& filelist_path, int baf_max,
                                            int all_states, double PI, double lam,
                                            const std::string& para_path,
                                            const std::string& out_path) {
  TrelvoSettings s;
  s.chromosome = chromosome;
  s.StartSubject = StartSubject;
  s.EndSubject = EndSubject;
  s.map_path = map_path;
  s.share_path = share_path;
  s.filelist_path = filelist_path;
  s.baf_max = baf_max;
  s.all_states = all_states;
  s.PI = PI;
  s.lam = lam;
  s.para_path = para_path;
  s.out_path = out_path;
  return CallFamily(s);
}
