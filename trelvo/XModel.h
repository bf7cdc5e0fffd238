// How a family carries chromosome X outside the pseudo-autosomal regions,
// as the family model takes it for one share row.
//
// The father has one X. His founder haplotype 0 is that X; his haplotype 1
// stands for his Y and carries no copy of X (its state is always 0), so he
// passes haplotype 0 to every daughter and haplotype 1 to every son. The
// mother's haplotypes 2 and 3 are two X copies, passed on as on an
// autosome. So on X a daughter's share-row labels are (0, 2 or 3) and a
// son's (1, 2 or 3); the normal copy number is 1 for the father and sons,
// 2 for the mother and daughters, and the all-normal joint state is
// h = (1, 0, 1, 1) with every de novo digit 2 (haplotype-state index 37).
// De novo events are taken relative to each member's normal copy number.
// In the pseudo-autosomal regions a share row is modelled as on an
// autosome (x false).
#ifndef TRELVO_XMODEL_H
#define TRELVO_XMODEL_H

#include <vector>

struct XModel {
  bool x = false;                // false: the autosomal model, as on chromosomes 1 to 22
  std::vector<char> child_male;  // with x: one entry per child of the share row, 1 for a son
};

// Haplotype-state index of the all-normal joint state: 40 on an autosome,
// 37 on X (the father's haplotype 1 holds no copy).
inline int NormalHaplotypeState(const XModel* model) { return model != nullptr && model->x ? 37 : 40; }

#endif
