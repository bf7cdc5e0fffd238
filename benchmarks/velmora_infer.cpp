// Times a whole velmora job on one chromosome of a nuclear family: two
// genotyped parents and four children, 40 000 markers, a MATCH file of a few
// hundred records (each shared stretch reported in pieces, as a segment
// finder does). The inputs are generated into a temporary folder; the job is
// the six-argument form (readers, structure, inference, clean-up, output),
// run through the IBD_Share constructor several times. The inference alone
// is timed as well, and the whole job once more with the MATCH file in
// GERMLINE's -haploid form (two haplotype-level records per stretch, which
// the reader joins per pair), whose share list must be the same. The target
// is 0.05 s per chromosome for the whole job.
//
//   bench_velmora_infer [markers] [repeats]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "bench_util.h"

namespace {

struct Child {
  std::string id;
  std::vector<int> fromFather;  // flips of the paternal transmission
  std::vector<int> fromMother;
};

int Transmitted(const std::vector<int>& flips, int m) {
  int v = 0;
  for (int f : flips)
    if (f <= m) v ^= 1;
  return v;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int M = argc > 1 ? std::atoi(argv[1]) : 40000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
  char folderTemplate[] = "/tmp/bench_velmora_XXXXXX";
  const char* made = mkdtemp(folderTemplate);
  if (!made) {
    std::cerr << "could not make a temporary folder\n";
    return 1;
  }
  const std::string dir = made;

  // Labels 1, 2 (father) and 3, 4 (mother); the first child takes both first
  // haplotypes, the others cross over every few thousand markers.
  const std::vector<Child> children = {
      {"C1", {}, {}},
      {"C2", {M / 7, 3 * M / 7, 5 * M / 7}, {2 * M / 7, 4 * M / 7}},
      {"C3", {M / 5, 3 * M / 5}, {M / 9, 4 * M / 9, 7 * M / 9}},
      {"C4", {M / 3}, {M / 2, 5 * M / 6}},
  };
  std::mt19937 rng(2024);
  std::vector<std::string> founder(5, std::string(M, 'A'));
  const char bases[] = "ACGT";
  for (int m = 0; m < M; ++m) {
    const char a = bases[rng() % 4];
    char b = bases[rng() % 4];
    if (b == a) b = bases[(a == 'A') ? 2 : 0];
    for (int l = 1; l <= 4; ++l) founder[l][m] = (rng() & 1) ? a : b;
  }
  // Labels per member and marker: F, MO, C1..C4.
  std::vector<std::string> ids = {"F", "MO"};
  std::vector<std::vector<int>> label[2];
  label[0].push_back(std::vector<int>(M, 1));
  label[1].push_back(std::vector<int>(M, 2));
  label[0].push_back(std::vector<int>(M, 3));
  label[1].push_back(std::vector<int>(M, 4));
  for (const Child& c : children) {
    ids.push_back(c.id);
    std::vector<int> pat(M), mat(M);
    for (int m = 0; m < M; ++m) {
      pat[m] = 1 + Transmitted(c.fromFather, m);
      mat[m] = 3 + Transmitted(c.fromMother, m);
    }
    label[0].push_back(pat);
    label[1].push_back(mat);
  }
  const int members = static_cast<int>(ids.size());

  std::string map, ped, match, fileList, family;
  for (int m = 0; m < M; ++m)
    map += "1 rs" + std::to_string(m + 1) + " 0 " + std::to_string(10000 + 31 * m) + "\n";
  for (int i = 0; i < members; ++i) {
    const bool child = i >= 2;
    ped += "FAM1 " + ids[i] + (child ? " F MO" : " 0 0") + " 1 1";
    std::string alleles(4 * static_cast<size_t>(M), ' ');
    for (int m = 0; m < M; ++m) {
      alleles[4 * m + 1] = founder[label[0][i][m]][m];
      alleles[4 * m + 3] = founder[label[1][i][m]][m];
    }
    ped += alleles + "\n";
    fileList += dir + "/" + ids[i] + ".int " + ids[i] + "\n";
    family += "FAM1 " + ids[i] + (child ? " F MO" : " 0 0") + " 1 1\n";
  }
  int records = 0;
  std::string haploidMatch;
  for (int i = 0; i < members; ++i) {
    for (int j = i + 1; j < members; ++j) {
      int start = -1;
      for (int m = 0; m <= M; ++m) {
        bool share = false;
        if (m < M)
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) share = share || label[a][i][m] == label[b][j][m];
        if (share && start < 0) start = m;
        if (share || start < 0) continue;
        // The stretch start..m-1, in pieces of 2000 markers with gaps of up
        // to 150 markers.
        for (int s = start, k = 0; s < m; ++k) {
          int e = std::min(m - 1, s + 1999);
          if (m - 1 - e < 1000) e = m - 1;
          match += "FAM1 " + ids[i] + " FAM1 " + ids[j] + " 1 0 0 rs" + std::to_string(s + 1) +
                   " rs" + std::to_string(e + 1) + " 3.1 cM\n";
          // -haploid: the piece between one pair of haplotypes and its first
          // half between the other pair, which must not cut it short.
          haploidMatch += "FAM1 " + ids[i] + ".0 FAM1 " + ids[j] + ".1 1 0 0 rs" +
                          std::to_string(s + 1) + " rs" + std::to_string(e + 1) + " 3.1 cM\n";
          haploidMatch += "FAM1 " + ids[i] + ".1 FAM1 " + ids[j] + ".0 1 0 0 rs" +
                          std::to_string(s + 1) + " rs" + std::to_string(s + 1 + (e - s) / 2) +
                          " 3.1 cM\n";
          ++records;
          s = e + 1 + (k * 53) % 151;
        }
        start = -1;
      }
    }
  }
  benchutil::write(dir + "/map.txt", map);
  benchutil::write(dir + "/ped.txt", ped);
  benchutil::write(dir + "/match.txt", match);
  benchutil::write(dir + "/match_haploid.txt", haploidMatch);
  benchutil::write(dir + "/files.txt", fileList);
  benchutil::write(dir + "/family.txt", family);
  std::cout << "inputs: " << M << " markers, " << members << " members, " << records
            << " match records, PED " << ped.size() / 1024 << " KiB\n";

  // The program's progress messages go to a file, as a user would keep them.
  const std::string log = dir + "/stderr.txt";
  std::vector<double> whole, inference, haploid;
  std::cerr.flush();
  const int savedStderr = dup(2);
  const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (savedStderr < 0 || logFd < 0 || dup2(logFd, 2) < 0) return 1;
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      IBD_Share job(dir + "/map.txt", dir + "/ped.txt", dir + "/match.txt", dir + "/family.txt",
                    dir + "/files.txt", dir + "/share.txt");
    }
    const auto t1 = std::chrono::steady_clock::now();
    IBD_Share loaded;
    loaded.readMAPFile(dir + "/map.txt");
    loaded.readPEDFile(dir + "/ped.txt");
    loaded.readMATCHFile(dir + "/match.txt");
    loaded.InitialFamilyStructure();
    const auto t2 = std::chrono::steady_clock::now();
    loaded.ComputeHaplotypeShare();
    const auto t3 = std::chrono::steady_clock::now();
    {
      IBD_Share job(dir + "/map.txt", dir + "/ped.txt", dir + "/match_haploid.txt",
                    dir + "/family.txt", dir + "/files.txt", dir + "/share_haploid.txt");
    }
    const auto t4 = std::chrono::steady_clock::now();
    whole.push_back(Seconds(t0, t1));
    inference.push_back(Seconds(t2, t3));
    haploid.push_back(Seconds(t3, t4));
  }
  std::cerr.flush();
  dup2(savedStderr, 2);
  close(savedStderr);
  close(logFd);

  // Checks the last share list against the true labels, marker by marker.
  std::ifstream shareList(dir + "/share.txt");
  int lines = 0;
  long agree = 0, compared = 0;
  for (std::string chr, first, last; shareList >> chr >> first >> last;) {
    ++lines;
    std::vector<int> pairs(2 * members);
    for (int& l : pairs) shareList >> l;
    const int b = std::atoi(first.c_str() + 2) - 1;
    const int j = std::atoi(last.c_str() + 2) - 1;
    for (int m = b; m <= j && m < M; ++m)
      for (int i = 0; i < members; ++i) {
        ++compared;
        if (pairs[2 * i] == label[0][i][m] && pairs[2 * i + 1] == label[1][i][m]) ++agree;
      }
  }
  std::sort(whole.begin(), whole.end());
  std::sort(inference.begin(), inference.end());
  std::sort(haploid.begin(), haploid.end());
  const bool sameShare =
      ReadAll(dir + "/share.txt") == ReadAll(dir + "/share_haploid.txt");
  std::cout << "share list: " << lines << " lines; labels true at " << agree << " of " << compared
            << " member-markers (" << 100.0 * agree / (compared ? compared : 1) << " %)\n";
  std::cout << "whole job (6-argument form): min " << whole.front() << " s, median "
            << whole[whole.size() / 2] << " s over " << repeats << " runs\n";
  std::cout << "ComputeHaplotypeShare alone: min " << inference.front() << " s, median "
            << inference[inference.size() / 2] << " s\n";
  std::cout << "whole job, -haploid MATCH: min " << haploid.front() << " s, median "
            << haploid[haploid.size() / 2] << " s; share list "
            << (sameShare ? "identical" : "DIFFERENT") << "\n";
  const double perChromosome = std::max(whole[whole.size() / 2], haploid[haploid.size() / 2]);
  std::cout << "target 0.05 s per chromosome of 40 000 markers: "
            << perChromosome * 40000.0 / M << " s scaled to 40 000 markers ("
            << (perChromosome * 40000.0 / M <= 0.05 ? "met" : "NOT met") << ")\n";

  for (const char* name : {"map.txt", "ped.txt", "match.txt", "match_haploid.txt", "files.txt",
                           "family.txt", "share.txt", "share_haploid.txt", "stderr.txt"})
    std::remove((dir + "/" + name).c_str());
  rmdir(dir.c_str());
  return 0;
}
