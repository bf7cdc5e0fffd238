// Times velmora's front end on one chromosome of 50 000 markers for a family
// of six (two genotyped founders and four children): reading the map, PED,
// MATCH and family files, building the family structure, cleaning segments
// and writing both forms of the share list. The inputs are generated in a
// fresh temporary folder, which is removed at the end.
//
// Usage: bench_velmora_io [markers] [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "bench_util.h"

namespace {

using benchutil::seconds_since;
using benchutil::write;
using Clock = std::chrono::steady_clock;

// Paths of the four generated input files, the sample list and the two share files that the timed
// code writes.
struct Inputs {
  std::string map, ped, match, family, list, out_family, out_sample;
};

// Writes each input once, from fixed rules and a fixed start value, so two runs with the same
// marker count time the same data.
Inputs generate(const std::string& dir, int markers) {
  Inputs in{dir + "/chr1.map",  dir + "/fam.ped",      dir + "/fam.match", dir + "/fam.family",
            dir + "/list.txt",  dir + "/family_share", dir + "/sample_share"};
  std::string text;
  // Marker k is named rs(1000000 + k) and lies at 50000 + 37 * k, so k = 2 gives rs1000002 at
  // 50074. The MATCH lines below build their marker names by the same rule and must stay in step
  // with it.
  for (int k = 0; k < markers; ++k)
    text += "1\trs" + std::to_string(1000000 + k) + "\t0\t" + std::to_string(50000 + 37 * k) + "\n";
  write(in.map, text);

  // The order matters: the first two are the founders, written with parents 0 0, and the other
  // four name F01 and M01 as their parents.
  const char* ids[6] = {"F01", "M01", "K01", "K02", "K03", "K04"};
  const char alleles[4] = {'A', 'C', 'G', 'T'};
  unsigned state = 12345;
  text.clear();
  for (int i = 0; i < 6; ++i) {
    text += std::string("FAM01\t") + ids[i] + (i < 2 ? "\t0\t0\t" : "\tF01\tM01\t") +
            (i % 2 ? "2" : "1") + "\t1";
    for (int m = 0; m < markers; ++m) {
      // Unsigned arithmetic wraps, which this generator relies on. The alleles come from bits
      // 16-17 and 20-21 because the lowest bits of such a generator repeat after very few steps.
      state = state * 1103515245u + 12345u;
      text += ' ';
      text += alleles[(state >> 16) & 3];
      text += ' ';
      text += alleles[(state >> 20) & 3];
    }
    text += '\n';
  }
  write(in.ped, text);

  text.clear();
  // The four children form six pairs, and each pair gets three segments, which makes 18 lines.
  for (int a = 2; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b)
      for (int piece = 0; piece < 3; ++piece) {
        // Each third of the chromosome is trimmed by 500 markers at both ends. With 50000 markers
        // the pieces run from 500 to 16166, 17166 to 32833 and 33833 to 49500.
        int s = piece * markers / 3 + 500, e = (piece + 1) * markers / 3 - 500;
        text += std::string("FAM01 ") + ids[a] + " FAM01 " + ids[b] + " 1 0 0 rs" +
                std::to_string(1000000 + s) + " rs" + std::to_string(1000000 + e) +
                " 1000 5.0 cM 0 0\n";
      }
  write(in.match, text);

  text.clear();
  for (int i = 0; i < 6; ++i)
    text += std::string("FAM01 ") + ids[i] + (i < 2 ? " 0 0 " : " F01 M01 ") + "1 1\n";
  write(in.family, text);
  text.clear();
  for (int i = 0; i < 6; ++i) text += std::string(ids[i]) + ".int " + ids[i] + "\n";
  write(in.list, text);
  return in;
}

// Gives every child 40 segments with changing labels, as the inference
// would, so that the output has many lines to write.
void give_children_segments(IBD_Share& s) {
  const int markers = s.SNPNum;
  // Starts at 2 to leave the two founders as they are.
  for (int i = 2; i < s.SampleNum; ++i) {
    IBD_Share::Haplotype& h = s.Haps[i];
    const int pieces = 40;
    for (int p = 0; p < pieces; ++p) {
      // The first label changes with every piece and the second with every other one, so
      // neighbouring pieces always differ. Adding i shifts the borders from child to child: with
      // 50000 markers, piece 1 of sample 2 starts at 1252, exactly where piece 0 ends.
      h.Seg.push_back({1 + (p + i) % 2, 3 + (p / 2 + i) % 2, p * markers / pieces + i,
                       p + 1 == pieces ? markers : (p + 1) * markers / pieces + i});
    }
    // The loop started the first piece at i, so it is pulled back to cover the chromosome from its
    // beginning.
    h.Seg[0].Start = 0;
    h.SegNum = pieces;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/bench_velmora_io.XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = pattern;
  const Inputs in = generate(dir, markers);

  // The job's own messages go to stderr; the figures go to stdout.
  double best_job4 = 1e9, best_job5 = 1e9, best_stages = 1e9;
  // These belong together: they are the stage times of the one run with the smallest total, not
  // the best time of each stage.
  double t_map = 0, t_ped = 0, t_match = 0, t_family = 0, t_struct = 0, t_reg = 0, t_out_f = 0,
         t_out_s = 0;
  for (int r = 0; r < repeats; ++r) {
    std::remove(in.out_family.c_str());
    // The inner braces destroy the job before the clock is read, so its destructor is part of the
    // measured time.
    auto start = Clock::now();
    { IBD_Share job(in.map, in.ped, in.match, in.out_family); }
    best_job4 = std::min(best_job4, seconds_since(start));

    start = Clock::now();
    { IBD_Share job(in.map, in.ped, in.match, in.family, in.out_family); }
    best_job5 = std::min(best_job5, seconds_since(start));

    // Stage by stage, with synthetic child segments before the clean-up.
    IBD_Share s;
    // This clock also covers give_children_segments, which has no figure of its own, so the
    // printed stages add up to slightly less than the total.
    auto total = Clock::now();
    start = Clock::now();
    s.readMAPFile(in.map);
    double map = seconds_since(start);
    start = Clock::now();
    s.readPEDFile(in.list, in.ped);
    double ped = seconds_since(start);
    start = Clock::now();
    s.readMATCHFile(in.match);
    double match = seconds_since(start);
    start = Clock::now();
    s.readFamilyFile(in.family);
    double family = seconds_since(start);
    start = Clock::now();
    s.InitialFamilyStructure();
    s.InitialfounderHaps(s.OutPutShareINSampleOrder(in.list));
    double structure = seconds_since(start);
    give_children_segments(s);
    start = Clock::now();
    s.RegularizationShare();
    double reg = seconds_since(start);
    start = Clock::now();
    std::remove(in.out_family.c_str());
    s.OutputShareMatrix(in.out_family);
    double out_f = seconds_since(start);
    start = Clock::now();
    s.OutputShareMatrix(s.OutPutShareINSampleOrder(in.list), in.out_sample);
    double out_s = seconds_since(start);
    double stages = seconds_since(total);
    if (stages < best_stages) {
      best_stages = stages;
      t_map = map, t_ped = ped, t_match = match, t_family = family, t_struct = structure;
      t_reg = reg, t_out_f = out_f, t_out_s = out_s;
    }
  }
  // Counts newline characters; a file that cannot be opened counts as 0 lines. It is called after
  // the last repeat, so it sees the files that run left behind.
  const auto lines = [](const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    long n = 0;
    for (int c; f && (c = std::fgetc(f)) != EOF;) n += (c == '\n');
    if (f) std::fclose(f);
    return n;
  };
  std::printf("\n\nvelmora front end, %d markers, family of six, best of %d runs\n", markers,
              repeats);
  std::printf("  4-argument job (read, structure, inference, clean-up, write): %.4f s\n", best_job4);
  std::printf("  5-argument job (with family file):                             %.4f s\n", best_job5);
  std::printf("  stages of the six-argument route, total %.4f s:\n", best_stages);
  std::printf("    map %.4f  PED %.4f  MATCH %.4f  family %.4f  structure %.4f\n", t_map, t_ped,
              t_match, t_family, t_struct);
  std::printf("    clean-up %.4f  family-form output %.4f (%ld lines)  sample-order output %.4f "
              "(%ld lines)\n",
              t_reg, t_out_f, lines(in.out_family), t_out_s, lines(in.out_sample));
  // The error_code form keeps a failed removal from throwing. It has to follow the printf calls
  // above, which still read the output files.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
