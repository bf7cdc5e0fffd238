// A small family for the velmora harnesses: a chromosome-7 map of 40 SNPs,
// a PED file with father F, mother M and children K1 and K2 of FAM1, a MATCH
// file for the children, a family file and a file list. Each harness puts
// the fuzzer's bytes in place of one of these files, checks what the reader
// kept, and runs the whole job to its share list.
#ifndef FUZZ_VELMORAFIXTURE_H
#define FUZZ_VELMORAFIXTURE_H

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "IBD_Share.h"
#include "TextFile.h"

namespace fuzz {

inline std::string velmora_map() {
  std::string map;
  for (int k = 1; k <= 40; ++k) map += "7\trs" + std::to_string(k) + "\t0\t" + std::to_string(1000 * k) + "\n";
  return map;
}

inline std::string velmora_ped() {
  const char* members[4][3] = {{"F", "0", "0"}, {"M", "0", "0"}, {"K1", "F", "M"}, {"K2", "F", "M"}};
  std::string ped;
  for (int i = 0; i < 4; ++i) {
    ped += std::string("FAM1 ") + members[i][0] + " " + members[i][1] + " " + members[i][2] + " 1 1";
    for (int m = 0; m < 40; ++m) {
      const int pattern = (m * 7 + i * 3 + (m / 9) * i) % 5;
      ped += pattern == 0 ? " A G" : pattern == 1 ? " G A" : pattern == 2 ? " C C" : pattern == 3 ? " A A" : " G G";
    }
    ped += "\n";
  }
  return ped;
}

inline const char* velmora_match() {
  return "FAM1 K1 FAM1 K2 7 1000 15000 rs1 rs15 15 2.1 cM 0 0\n"
         "FAM1 K1 FAM1 K2 7 22000 40000 rs22 rs40 18 3.0 cM 0 0\n";
}

inline const char* velmora_family() { return "FAM1 K1 F M 1 1\nFAM1 K2 F M 1 1\n"; }

inline const char* velmora_list() { return "f.int F\nm.int M\nk1.int K1\nk2.int K2\n"; }

// What the readers promise about the object they filled.
inline void check_velmora_readers(const IBD_Share& s) {
  FUZZ_CHECK(s.SNPNum == static_cast<int>(s.SNPName.size()));
  FUZZ_CHECK(s.SNPPos.size() == s.SNPName.size());
  for (const auto& [name, index] : s.SNPIndex) {
    FUZZ_CHECK(index >= 0 && index < s.SNPNum && s.SNPName[index] == name);
  }
  const std::size_t n = s.PedInfo.size();
  // The readers record no children; the family structure does.
  for (const IBD_Share::Individual& ind : s.PedInfo)
    FUZZ_CHECK(!ind.ID.empty() && ind.FirstChild == "0" && ind.SecondChild == "0");
  FUZZ_CHECK(s.SampleNum == static_cast<int>(n));
  FUZZ_CHECK(s.HapAllele[0].size() == n && s.HapAllele[1].size() == n);
  for (int h = 0; h < 2; ++h)
    for (const std::string& alleles : s.HapAllele[h]) FUZZ_CHECK(static_cast<int>(alleles.size()) == s.SNPNum);
  for (const auto& [id, index] : s.SampleIndex) {
    FUZZ_CHECK(index >= 0 && static_cast<std::size_t>(index) < n && s.PedInfo[index].ID == id);
  }
  FUZZ_CHECK(s.MatchNum == static_cast<int>(s.MatchInfo.size()));
  FUZZ_CHECK(s.MatchKind.size() == s.MatchInfo.size());
}

// The family-form share list tiles the markers: its lines' marker ranges
// (the last three fields: first, last, last - first) run from 0 without gap
// or overlap to the last marker.
inline void check_family_form(const std::string& text, int markers) {
  TextFile file;
  file.assign(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  int next = 0;
  while (file.next_line(line)) {
    split_words(line, fields);
    FUZZ_CHECK(fields.size() >= 10);
    int b = -1, j = -1, d = -1;
    const std::size_t f = fields.size();
    FUZZ_CHECK(parse_int(fields[f - 3], b) && parse_int(fields[f - 2], j) && parse_int(fields[f - 1], d));
    FUZZ_CHECK(b == next && j >= b && d == j - b && j < markers);
    next = j + 1;
  }
  FUZZ_CHECK(next == 0 || next == markers);
}

// The sample-order share list: the chromosome, two SNP names and one label
// pair per listed member on every line; labels are positive.
inline void check_sample_order(const std::string& text, int members) {
  TextFile file;
  file.assign(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  while (file.next_line(line)) {
    split_words(line, fields);
    FUZZ_CHECK(static_cast<int>(fields.size()) == 3 + 2 * members);
    for (std::size_t f = 3; f < fields.size(); ++f) {
      int label = 0;
      FUZZ_CHECK(parse_int(fields[f], label) && label >= 1);
    }
  }
}

// The job's files, one of which holds the fuzzer's bytes.
struct VelmoraFiles {
  MemoryFile map{"map"}, ped{"ped"}, match{"match"}, family{"family"}, list{"list"};
  VelmoraFiles() {
    map.set(velmora_map());
    ped.set(velmora_ped());
    match.set(velmora_match());
    family.set(velmora_family());
    list.set(velmora_list());
  }
};

// Reads the files as the five-argument job does and checks the readers,
// then runs both job forms with a share list in the scratch folder.
inline void run_velmora(const VelmoraFiles& files) {
  {
    IBD_Share s;
    s.readMAPFile(files.map.path());
    s.readPEDFile(files.ped.path());
    s.readMATCHFile(files.match.path());
    s.readFamilyFile(files.family.path());
    check_velmora_readers(s);
  }
  static const std::string out = scratch_folder() + "/share.txt";
  ::unlink(out.c_str());
  {
    IBD_Share job(files.map.path(), files.ped.path(), files.match.path(), files.family.path(), out);
    FUZZ_CHECK(job.JobStatus == 0 || job.JobStatus == 1);
    if (file_exists(out)) check_family_form(read_whole(out), job.SNPNum);
  }
  ::unlink(out.c_str());
  {
    IBD_Share job(files.map.path(), files.ped.path(), files.match.path(), files.family.path(),
                  files.list.path(), out);
    FUZZ_CHECK(job.JobStatus == 0 || job.JobStatus == 1);
    if (job.JobStatus == 0) {
      FUZZ_CHECK(file_exists(out));
      check_sample_order(read_whole(out), static_cast<int>(job.FileListIDs.size()));
    } else {
      FUZZ_CHECK(!file_exists(out));
    }
  }
}

}  // namespace fuzz

#endif
