// The members' sex for calling chromosome X: declared in a PLINK .fam or PED
// (the file list's sample IDs matched to its individual IDs, column 2; the
// first record of an ID counts; column 5: 1 male, 2 female, anything else
// unknown) and inferred from each member's own X
// signal outside the pseudo-autosomal regions.
//
// A male has one X: its LRR lies near the copy-number-1 level and its BAF is
// homozygous (0 or 1) at nearly every SNP; a female's X reads as an
// autosome. The figures are the mean LRR of the measured X markers less the
// mean LRR of the autosomes (both as read), and the share of measured X SNPs
// with a BAF in [0, 1] whose BAF is heterozygous (0.2 to 0.8). The signal is
// male's when the mean lies below the midpoint of the copy-number-1 and -2
// LRR means and the share below kMaleHeterozygousShare, female's when both
// lie above; otherwise (or with fewer than kSexMarkers SNPs) it is unclear.
// On famsim's families, a founder's stretch of 3000 markers at copy number 1
// reads -0.67 and 0.000, one at copy number 2 -0.00 and 0.33, at famsim's
// noise and at twice it: the thresholds lie far from both.
#ifndef TRELVO_SEXCHECK_H
#define TRELVO_SEXCHECK_H

#include <cmath>
#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FamFile.h"
#include "Vector.h"

enum class Sex { Unknown, Male, Female };

// "male", "female" or "unknown".
const char* sex_name(Sex sex);

// Heterozygous share below which (with the LRR) the signal is male's: a
// male's share is the genotyping noise (below 0.02 on arrays, about 0 on
// simulated data), a female's the X heterozygosity (0.15 or more).
constexpr double kMaleHeterozygousShare = 0.1;
// SNPs outside the pseudo-autosomal regions that an inference needs.
constexpr long kSexMarkers = 20;

struct XSexFigures {
  double mean_lrr = std::nan("");  // X's mean LRR less the autosomes'
  double heterozygous = std::nan("");
  long snps = 0;  // measured SNPs with a BAF in [0, 1]
};

// The figures of one sample as read (lrr, baf, cn_probe by global index;
// chr_start as MarkerMapView gives it, X from chr_start[23] to chr_start[24];
// x_positions the positions of X's markers), autosomal_mean the mean LRR of
// its autosomes.
XSexFigures measure_x_sex(const Vector<double>& lrr, const Vector<double>& baf, const Vector<int>& cn_probe,
                          const Vector<int>& chr_start, const Vector<int>& x_positions, const ParRegions& par,
                          double autosomal_mean);

// The sex the figures show; lrr_threshold the midpoint of the parameter
// file's copy-number-1 and -2 LRR means.
Sex inferred_sex(const XSexFigures& figures, double lrr_threshold);

// Reads the sex file: a PLINK .fam, or a PED (the same six leading fields,
// then the genotypes, which are not looked at). Blank and '#' lines are
// passed over. False with error naming the file and the line when it cannot
// be read or a line has fewer than six fields.
bool read_sex_file(const std::string& path, std::vector<FamRecord>& out, std::string& error);

// What the sex file says of one sample: its sex and where that was read
// ("sex file F line N", "not in sex file F", "no -sex file").
struct DeclaredSex {
  Sex sex = Sex::Unknown;
  std::string source;
};
DeclaredSex declared_sex(const std::vector<FamRecord>& records, const std::string& sex_path,
                         const std::string& sample_id);

// One member as the check takes it: file-list position 0 father, 1 mother,
// then the children.
struct SexMember {
  std::string id;
  bool measured = false;  // its signal was read
  DeclaredSex declared;
  XSexFigures figures;
};

struct SexDecision {
  bool stop = false;             // the run cannot call X as declared
  std::vector<char> male;        // per member, the sex X is called with
  std::string messages;          // one line (after a line break) per member
};

// Decides every member's sex: the father is male and the mother female
// (declared or signal otherwise stops the run, naming them); a child whose
// declared sex is unknown or contradicts a clear signal stops the run, unless
// accept_inferred, when a warning is given and the inferred sex used. A
// child with a known declared sex and an unclear signal keeps its declared
// sex with a warning; one without either stops the run.
SexDecision decide_sexes(const std::vector<SexMember>& members, double lrr_threshold, bool accept_inferred,
                         const std::string& par_source);

#endif
