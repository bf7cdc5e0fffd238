// Chromosome X: the sons' paternal side made plain before the inference,
// the paternal labels set by sex after it (see IBD_Share.h).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "ChromosomeX.h"
#include "IBD_Share.h"

namespace {

constexpr char kNoAllele = '0';

// The one allele of a male at marker m: his two when they agree, else none.
char one_allele(const IBD_Share& s, int i, int m) {
  const char a = s.HapAllele[0][i][m], b = s.HapAllele[1][i][m];
  return a == b ? a : kNoAllele;
}

}  // namespace

int IBD_Share::PrepareChromosomeX(const JobOptions& options) {
  IsX = chromosome_number_with_x(Chr) == kChromosomeX;
  if (!IsX) return 0;
  ParRegions par;
  std::string error;
  if (!par_regions(options.par.empty() ? default_par_build() : options.par, par, error)) {
    std::cerr << "\nThe pseudo-autosomal regions of chromosome X could not be had: " << error << "\n";
    return 1;
  }
  XHaploid.assign(static_cast<size_t>(SNPNum), 0);
  for (int m = 0; m < SNPNum; ++m)
    XHaploid[m] = !par.contains(std::strtoll(SNPPos[m].c_str(), nullptr, 10));

  const int genotyped = std::min(SampleNum, static_cast<int>(HapAllele[0].size()));
  Male.assign(static_cast<size_t>(genotyped), 0);
  for (int i = 0; i < genotyped; ++i) {
    const std::string& sex = PedInfo[i].Sex;
    if (sex == "1" || sex == "2") {
      Male[i] = sex == "1";
      continue;
    }
    long called = 0, het = 0;
    for (int m = 0; m < SNPNum; ++m) {
      const char a = HapAllele[0][i][m], b = HapAllele[1][i][m];
      if (!XHaploid[m] || a == kNoAllele || b == kNoAllele) continue;
      ++called;
      het += a != b;
    }
    Male[i] = called > 0 && het <= called / 100;
    std::cerr << "\nIndividual " << PedInfo[i].ID << " has no sex in the PED file (field 5 '" << sex
              << "'); taken as " << (Male[i] ? "male" : "female") << " on chromosome X (" << het
              << " of " << called << " called genotypes outside the pseudo-autosomal regions "
              << "heterozygous).\n";
  }

  // A father is male and a mother female whatever the sex field says.
  for (int i = 0; i < genotyped; ++i) {
    const int f = ParentIndex(i, 1), mo = ParentIndex(i, 2);
    if (f >= 0 && f < genotyped) Male[f] = 1;
    if (mo >= 0 && mo < genotyped) Male[mo] = 0;
  }

  // A male's heterozygous genotype outside the regions is an error.
  for (int i = 0; i < genotyped; ++i) {
    if (!Male[i]) continue;
    for (int m = 0; m < SNPNum; ++m)
      if (XHaploid[m] && one_allele(*this, i, m) == kNoAllele)
        HapAllele[0][i][m] = HapAllele[1][i][m] = kNoAllele;
  }
  // Each son of a genotyped father carries (father's allele, his own), and
  // the father's second haplotype, his Y, an allele no one has at the
  // marker: every child then shares the father's first haplotype, and the
  // genotype test that asks whether two children got different haplotypes
  // of the father never holds (the allele of his Y stays odd in it).
  std::vector<char> father(static_cast<size_t>(genotyped), 0);
  for (int i = 0; i < genotyped; ++i) {
    const int f = ParentIndex(i, 1);
    if (f >= 0 && f < genotyped) father[f] = 1;
    if (!Male[i] || f < 0 || f >= genotyped) continue;
    for (int m = 0; m < SNPNum; ++m) {
      if (!XHaploid[m]) continue;
      const char own = HapAllele[1][i][m];
      const char given = HapAllele[0][f][m];
      const bool known = own != kNoAllele && given != kNoAllele;
      HapAllele[0][i][m] = known ? given : kNoAllele;
      HapAllele[1][i][m] = known ? own : kNoAllele;
    }
  }
  for (int m = 0; m < SNPNum; ++m) {
    if (!XHaploid[m]) continue;
    bool used[5] = {false, false, false, false, false};
    for (int i = 0; i < genotyped; ++i)
      for (int h = 0; h < 2; ++h) {
        const auto code = AlleleCode.find(HapAllele[h][i][m]);
        if (code != AlleleCode.end() && code->second >= 0 && code->second <= 4) used[code->second] = true;
      }
    char y = kNoAllele;
    for (char letter : {'A', 'C', 'G', 'T'}) {
      const auto code = AlleleCode.find(letter);
      if (code != AlleleCode.end() && code->second >= 0 && code->second <= 4 && !used[code->second]) {
        y = letter;
        break;
      }
    }
    for (int f = 0; f < genotyped; ++f)
      if (father[f] && HapAllele[0][f][m] != kNoAllele) HapAllele[1][f][m] = y;
  }
  return 0;
}

void IBD_Share::AssignPaternalX() {
  if (!IsX) return;
  const int n = std::min(IndNum, static_cast<int>(Haps.size()));
  const int M = SNPNum;
  // 0 not yet, 1 under way, 2 done: a father is settled before his children.
  std::vector<char> state(static_cast<size_t>(n > 0 ? n : 0), 0);
  std::function<void(int)> settle = [&](int i) {
    if (state[i]) return;
    state[i] = 1;
    const int f = ParentIndex(i, 1);
    if (f < 0 || f >= n || Haps[i].SegNum <= 0 || Haps[f].SegNum <= 0) {
      state[i] = 2;
      return;
    }
    settle(f);
    // A founder father's X is his first label; a father with parents has his
    // X from his mother, his second.
    const bool founder = ParentIndex(f, 1) < 0 && ParentIndex(f, 2) < 0;
    const int x_column = founder ? 0 : 1;
    const Matrix<int> father = HapSegToHapSeq(f);
    Matrix<int> labels = HapSegToHapSeq(i);
    // The labels per marker as the share list draws them (a segment from
    // its start up to its end), so the rows that are not changed stay.
    for (int s = 0; s < Haps[i].SegNum; ++s) {
      const Segment& seg = Haps[i].Seg[s];
      for (int m = std::max(seg.Start, 0); m < std::min(seg.End, M); ++m) {
        labels[m][0] = seg.First;
        labels[m][1] = seg.Second;
      }
    }
    for (int m = 0; m < M; ++m)
      if (XHaploid[m]) labels[m][0] = father[m][XMale(i) ? 1 - x_column : x_column];
    Haplotype& hap = Haps[i];
    hap.Seg.clear();
    int start = 0;
    for (int m = 1; m <= M; ++m) {
      if (m < M && labels[m][0] == labels[start][0] && labels[m][1] == labels[start][1]) continue;
      hap.Seg.push_back({labels[start][0], labels[start][1], start, m});
      start = m;
    }
    hap.SegNum = static_cast<int>(hap.Seg.size());
    state[i] = 2;
  };
  for (int i = 0; i < n; ++i) settle(i);
}
