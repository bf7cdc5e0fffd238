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
    if (PedInfo[j].Father == id || PedInfo[j].Mother == id) ++count;
  return count;
}

Vector<int> IBD_Share::GetOffspring(const std::string& a, const std::string& b) {
  Vector<int> kids;
  for (int j = 0; j < IndNum; ++j)
    if ((PedInfo[j].Father == a && PedInfo[j].Mother == b) ||
        (PedInfo[j].Mother == a && PedInfo[j].Father == b))
      kids.add(j);
  std::cerr << "\nParents:" << a << " & " << b << " offsprings: ";
  for (int k = 0; k < kids.size(); ++k) std::cerr << " " << PedInfo[kids[k]].ID;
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
      const std::string p = PedInfo[i].Parent(k);
      const std::string q = PedInfo[i].Parent(3 - k);
      if (p == kNone || SampleIndex.count(p)) continue;
      if (KidsNum(p) > 1 || SampleIndex.count(q)) {
        SampleIndex[p] = IndNum;
        ++IndNum;
        PedInfo.push_back({p, kNone, kNone, kNone, kNone, "0"});
      } else {
        PedInfo[i].Parent(k) = kNone;
      }
    }
    Haplotype hap;
    hap.ID = PedInfo[i].ID;
    if (PedInfo[i].Father == kNone && PedInfo[i].Mother == kNone) {
      hap.SegNum = 1;
      hap.Seg.push_back({HapLabelNum + 1, HapLabelNum + 2, 0, SNPNum - 1});
      HapLabelNum += 2;
    }
    Haps.push_back(std::move(hap));
  }

  // Pass 2: relatives-genotyped flags. A relative counts when its field is
  // not "0" and its index is below SampleNum. The child columns are taken
  // before j is recorded as a child, so they speak of elder children.
  RelFlag.resize(IndNum, kRelColumns, 0);
  auto genotyped = [this](const std::string& id) {
    if (id == kNone) return false;
    auto it = SampleIndex.find(id);
    return it != SampleIndex.end() && it->second < SampleNum;
  };
  for (int j = 0; j < IndNum; ++j) {
    for (int k = 1; k <= 2; ++k) {
      const std::string& parentID = PedInfo[j].Parent(k);
      if (parentID == kNone) continue;
      auto it = SampleIndex.find(parentID);
      if (it == SampleIndex.end()) continue;  // cannot happen after pass 1
      Individual& parent = PedInfo[it->second];
      const bool father = k == 1;
      if (it->second < SampleNum) RelFlag[j][father ? kRelFather : kRelMother] = 1;
      if (genotyped(parent.Father)) RelFlag[j][father ? kRelFathersFather : kRelMothersFather] = 1;
      if (genotyped(parent.Mother)) RelFlag[j][father ? kRelFathersMother : kRelMothersMother] = 1;
      if (genotyped(parent.FirstChild)) RelFlag[j][kRelFirstSibling] = 1;
      if (genotyped(parent.SecondChild)) RelFlag[j][kRelSecondSibling] = 1;
      if (parent.FirstChild == kNone)
        parent.FirstChild = PedInfo[j].ID;
      else if (parent.SecondChild == kNone)
        parent.SecondChild = PedInfo[j].ID;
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
    if (PedInfo[x].Father != kNone || PedInfo[x].Mother != kNone) continue;
    if (Haps[x].SegNum < 1 || !renumbered.insert(x).second) continue;
    Haps[x].Seg[0].First = label + 1;
    Haps[x].Seg[0].Second = label + 2;
    label += 2;
  }
  return 0;
}
