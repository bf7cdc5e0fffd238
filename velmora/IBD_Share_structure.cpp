// Family structure: the parent columns of the pedigree become individuals
// that the inference can walk. Ungenotyped parents are added where they link
// relatives, founders receive their haplotype labels, and RelFlag records
// which relatives of each individual are genotyped.
#include <iostream>
#include <unordered_set>

#include "IBD_Share.h"

namespace {

const std::string kNone = "0";

}  // namespace

int IBD_Share::KidsNum(const std::string& id) {
  int count = 0;
  for (int j = 0; j < IndNum; ++j)
    if (PedInfo[1][j] == id || PedInfo[2][j] == id) ++count;
  return count;
}

Vector<int> IBD_Share::GetOffspring(const std::string& a, const std::string& b) {
  Vector<int> kids;
  for (int j = 0; j < IndNum; ++j)
    if ((PedInfo[1][j] == a && PedInfo[2][j] == b) || (PedInfo[2][j] == a && PedInfo[1][j] == b))
      kids.add(j);
  std::cerr << "\nParents:" << a << " & " << b << " offsprings: ";
  for (int k = 0; k < kids.size(); ++k) std::cerr << " " << PedInfo[0][kids[k]];
  std::cerr << "\n";
  return kids;
}

int IBD_Share::InitialFamilyStructure() {
  // Pass 1: an unknown parent becomes an individual when it links two or
  // more children or is the partner of a present parent; otherwise the
  // reference is dropped. Added parents are visited by the same loop, and
  // founders are labelled in individual order.
  HapLabelNum = 0;
  for (int i = 0; i < IndNum; ++i) {
    for (int k = 1; k <= 2; ++k) {
      const std::string p = PedInfo[k][i];
      const std::string& q = PedInfo[3 - k][i];
      if (p == kNone || SampleIndex.count(p)) continue;
      if (KidsNum(p) > 1 || SampleIndex.count(q)) {
        SampleIndex[p] = IndNum;
        ++IndNum;
        PedInfo[0].push_back(p);
        for (int c = 1; c <= 4; ++c) PedInfo[c].push_back(kNone);
      } else {
        PedInfo[k][i] = kNone;
      }
    }
    Haplotype hap;
    hap.ID = PedInfo[0][i];
    if (PedInfo[1][i] == kNone && PedInfo[2][i] == kNone) {
      hap.SegNum = 1;
      hap.Seg[0].push_back(HapLabelNum + 1);
      hap.Seg[1].push_back(HapLabelNum + 2);
      hap.Seg[2].push_back(0);
      hap.Seg[3].push_back(SNPNum - 1);
      HapLabelNum += 2;
    }
    Haps.push_back(std::move(hap));
  }

  // Pass 2: relatives-genotyped flags. A relative counts when its field is
  // not "0" and its index is below SampleNum. The child columns are taken
  // before j is recorded as a child, so they speak of elder children.
  RelFlag.resize(IndNum, 9, 0);
  auto genotyped = [this](const std::string& id) {
    if (id == kNone) return false;
    auto it = SampleIndex.find(id);
    return it != SampleIndex.end() && it->second < SampleNum;
  };
  for (int j = 0; j < IndNum; ++j) {
    for (int k = 1; k <= 2; ++k) {
      if (PedInfo[k][j] == kNone) continue;
      auto it = SampleIndex.find(PedInfo[k][j]);
      if (it == SampleIndex.end()) continue;  // cannot happen after pass 1
      const int p = it->second;
      const int grandCol = (k == 1) ? 3 : 5;
      if (p < SampleNum) RelFlag[j][k] = 1;
      if (genotyped(PedInfo[1][p])) RelFlag[j][grandCol] = 1;
      if (genotyped(PedInfo[2][p])) RelFlag[j][grandCol + 1] = 1;
      if (genotyped(PedInfo[3][p])) RelFlag[j][7] = 1;
      if (genotyped(PedInfo[4][p])) RelFlag[j][8] = 1;
      if (PedInfo[3][p] == kNone)
        PedInfo[3][p] = PedInfo[0][j];
      else if (PedInfo[4][p] == kNone)
        PedInfo[4][p] = PedInfo[0][j];
    }
  }
  return 0;
}

int IBD_Share::InitialfounderHaps(Vector<int> order) {
  int label = 0;
  std::unordered_set<int> renumbered;
  for (int e = 0; e < order.size(); ++e) {
    const int x = order[e];
    if (x < 0 || x >= IndNum || x >= static_cast<int>(Haps.size())) continue;
    if (PedInfo[1][x] != kNone || PedInfo[2][x] != kNone) continue;
    if (Haps[x].SegNum < 1 || !renumbered.insert(x).second) continue;
    Haps[x].Seg[0][0] = label + 1;
    Haps[x].Seg[1][0] = label + 2;
    label += 2;
  }
  return 0;
}
