// The entry of the inference: individuals without segments are handed, pass
// after pass, to the routine that their genotyped relatives call for, until
// a pass settles everyone or settles nobody new.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"

int IBD_Share::ComputeHaplotypeShare() {
  const int n = std::min({IndNum, static_cast<int>(Haps.size()), static_cast<int>(PedInfo.size())});
  auto flag = [this](int i, int column) {
    return i < RelFlag.num_rows() && column < RelFlag.num_cols() ? RelFlag[i][column] : 0;
  };
  auto withSegments = [this, n]() {
    int count = 0;
    for (int i = 0; i < n; ++i)
      if (Haps[i].SegNum > 0) ++count;
    return count;
  };

  // waiting[i]: i's routine asked, in the last pass, to be called again.
  std::vector<char> waiting(n > 0 ? n : 0, 0);
  int pending = n;
  while (pending > 0) {
    pending = n;
    const int before = withSegments();
    for (int i = 0; i < n; ++i) {
      waiting[i] = 0;
      if (Haps[i].SegNum > 0) {
        --pending;
        continue;
      }
      int result;
      const int parents = flag(i, kRelFather) + flag(i, kRelMother);
      const bool paternalGrandparent = flag(i, kRelFathersFather) + flag(i, kRelFathersMother) > 0;
      const bool maternalGrandparent = flag(i, kRelMothersFather) + flag(i, kRelMothersMother) > 0;
      if (flag(i, kRelFirstSibling) == 0 || (paternalGrandparent && maternalGrandparent))
        result = IBD_SetSibHaplotype(i);
      else if (parents == 1)
        result = IBD_OneParentOffsprings(i);
      else if (parents == 2)
        result = IBD_TwoParentsOffsprings(i);
      else
        result = IBD_Offsprings(i);
      if (result != 1)
        --pending;
      else
        waiting[i] = 1;
    }
    // Every routine depends only on the stored segments, so a pass that
    // stored nothing new would be repeated word for word.
    if (pending > 0 && withSegments() == before) break;
  }

  for (int i = 0; i < n; ++i) {
    if (Haps[i].SegNum > 0) continue;
    std::cerr << "\nNo haplotypes could be assigned to individual " << PedInfo[i].ID
              << " of family " << FamilyID
              << (waiting[i] ? ": the relatives it is inferred from never received haplotypes.\n"
                             : ": no stretch of more than 200 markers could be labelled.\n");
  }
  return 0;
}
