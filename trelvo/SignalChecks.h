// Calls whose carriers a member's own signal contradicts.
//
// The family model ties the members' copy numbers together through the
// haplotypes, so a wrong label or a crossover inside a CNV can make it give
// a parent copy number 2 over a stretch where that parent's LRR and BAF show
// a loss (and a child the loss instead), or the reverse. Such a call still
// reads as a clean inherited or de novo CNV. The check looks at every used
// member alone: over the call's markers it sums the member's emission costs
// of each copy number, and when the best one goes the other way than the
// called one (loss, normal, gain: against the member's normal copy number)
// by more than the cost of a change entering and leaving (2 x lam), the
// call is reported with that evidence.
#ifndef TRELVO_SIGNALCHECKS_H
#define TRELVO_SIGNALCHECKS_H

#include <string>
#include <vector>

#include "CallsFile.h"
#include "FamilyModel_engine.h"
#include "Matrix.h"
#include "Vector.h"

struct MemberSignalCheck {
  int member = 0;       // file-list position, 0-based
  int called_cn = 2;
  int signal_cn = 2;    // the copy number the member's own data favour
  double gain = 0;      // cost of the called copy number minus that of signal_cn
  double mean_lrr = 0;  // over the markers with a value
};

// The members of line whose own signal contradicts the call. lrr, baf and
// pfb are the chromosome's family matrices and frequencies (markers by row),
// used[k] whether member k's data were used. one_copy[k] set marks a male
// on X outside the pseudo-autosomal regions: his normal copy number is 1,
// and his costs are a male's (EmissionModel::family_x_costs); empty: every
// member has two copies.
std::vector<MemberSignalCheck> check_member_signals(const CallsLine& line,
                                                    const Matrix<double>& lrr,
                                                    const Matrix<double>& baf,
                                                    const Vector<double>& pfb,
                                                    const EmissionModel& model, int baf_max,
                                                    const std::vector<bool>& used,
                                                    double threshold,
                                                    const std::vector<char>& one_copy = {});

// The title line of <calls>.checks.tsv and one line for a checked call
// (members named by sample ID; several contradicting members in one line,
// their fields joined by commas).
std::string checks_title();
std::string checks_line(const CallsLine& line, const std::vector<MemberSignalCheck>& checks,
                        const std::vector<std::string>& samples);

#endif
