// The one object of velmora: markers, individuals with their parents and
// phased alleles, match segments, and for every individual the haplotype
// segments that the inference assigns.
//
// The class is split over several source files by concern; each section
// below names the files that implement it.
#ifndef VELMORA_IBD_SHARE_H
#define VELMORA_IBD_SHARE_H

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Matrix.h"
#include "Vector.h"

// What a job may be told besides its inputs: stretches (a BED file) whose
// genotypes the inference leaves out, widened by a number of markers on
// each side. A family's own CNVs mislead the genotype tests (a lost copy
// shows as the other allele twice, which reads as a change of haplotype);
// left out, the stretches that run across them decide the labels there.
struct ShareJobOptions {
  std::string excludeFile;
  int excludeFlank = 0;
  // The pseudo-autosomal regions of chromosome X (a build, "none" or a BED
  // file; formats/ChromosomeX.h); empty: the default build.
  std::string par;
};

class IBD_Share {
 public:
  // One stretch of markers of an individual over which its two haplotypes
  // carry one pair of labels. How End is read differs by use: the share list
  // draws a segment from Start up to but not including End.
  struct Segment {
    int First = 0;   // label of the first haplotype
    int Second = 0;  // label of the second haplotype
    int Start = 0;   // first marker index
    int End = 0;     // end marker index
    // Label of haplotype h (0 first, 1 second).
    int Label(int h) const { return h == 0 ? First : Second; }
  };

  // One record per individual. Only the first SegNum entries of Seg are
  // segments (later ones may be left over from a removal in place); SegNum 0
  // means "not yet assigned".
  struct Haplotype {
    std::string ID;
    int SegNum = 0;
    std::vector<Segment> Seg;
  };

  // One individual of the pedigree; "0" stands for none.
  struct Individual {
    std::string ID;
    std::string Father;
    std::string Mother;
    std::string FirstChild;   // first child recorded for this individual
    std::string SecondChild;  // second child recorded for this individual
    std::string Sex = "0";    // the PED's sex field: "1" male, "2" female, else unknown
    // Parent k: 1 the father, 2 the mother.
    std::string& Parent(int k) { return k == 1 ? Father : Mother; }
    const std::string& Parent(int k) const { return k == 1 ? Father : Mother; }
  };

  // One MATCH record: two individuals sharing over a stretch of SNPs.
  struct Match {
    std::string FirstID;
    std::string SecondID;
    std::string FirstSNP;  // name of the stretch's first SNP
    std::string LastSNP;   // name of its last SNP
  };

  // Columns of RelFlag, for the individual of a row: 1 when that relative
  // exists, is not "0" and is genotyped. Column 0 is not used.
  enum RelColumn : int {
    kRelFather = 1,
    kRelMother = 2,
    kRelFathersFather = 3,
    kRelFathersMother = 4,
    kRelMothersFather = 5,
    kRelMothersMother = 6,
    kRelFirstSibling = 7,   // the first child recorded for a parent, before this one
    kRelSecondSibling = 8,  // the second such child (no step reads it)
    kRelColumns = 9
  };

  using JobOptions = ShareJobOptions;

  // An empty object; the job constructors below run a whole job.
  IBD_Share() = default;

  // ---- front end: job forms, readers, family structure, share list output --
  // (velmora job, reader, structure and output files)

  // Job forms (IBD_Share_jobs.cpp). Each runs the whole job and leaves its
  // outcome in JobStatus.
  // map, PED, MATCH, output: family-form share list, appended.
  IBD_Share(const std::string& mapFile, const std::string& pedFile,
            const std::string& matchFile, const std::string& outFile,
            const JobOptions& options = JobOptions());
  // map, PED, MATCH, family file, output: family-form share list, appended.
  IBD_Share(const std::string& mapFile, const std::string& pedFile,
            const std::string& matchFile, const std::string& familyFile,
            const std::string& outFile, const JobOptions& options = JobOptions());
  // map, PED, MATCH, family file, file list, output: sample-order share
  // list, replacing the file.
  IBD_Share(const std::string& mapFile, const std::string& pedFile,
            const std::string& matchFile, const std::string& familyFile,
            const std::string& fileList, const std::string& outFile,
            const JobOptions& options = JobOptions());

  // Readers (IBD_Share_readers.cpp; the MATCH file in IBD_Share_match_file.cpp).
  // 0 when done, 1 when the file could not be opened. The map must be read
  // before the PED file, the PED file before the MATCH and family files. A line that cannot be read is named on stderr
  // and skipped; map and PED lines so skipped are counted in InputErrors,
  // since the job must not go on without them.
  // readMAPFile reads the PLINK map (chromosome, SNP, genetic and base
  // position), not the PFB marker map that trelvo's Intensity::readMAPFile
  // of the same name reads.
  int readMAPFile(const std::string& fileName);
  int readPEDFile(const std::string& fileName);
  // Keeps only the PED lines of the samples the file list names (every line
  // when the list cannot be opened). Returns 2, reading nothing, when the
  // list is malformed (see readFileList).
  // When FamilyFileName names a family file whose records put the listed
  // samples in one family, that family's lines are the ones taken (a cohort
  // PED may use the same IDs in every family); else the family holding most
  // listed samples.
  int readPEDFile(const std::string& fileList, const std::string& fileName);
  std::string FamilyFileName;
  // The MATCH file (plain or gzipped) is split into its fields by
  // formats/MatchFile; lines of fewer than nine fields are counted and
  // skipped. An individual ID that names no PED individual but does so
  // without a ".0" or ".1" suffix (haplotype-level records) is read without
  // it; such records are flagged in MatchKind. Records naming individuals outside
  // the PED or SNPs outside the map are kept but counted and reported, each
  // kind in one line; MatchUsable counts the others.
  int readMATCHFile(const std::string& fileName);
  int readFamilyFile(const std::string& fileName);
  // The file list (IBD_Share_output.cpp), read by formats/FileList: two
  // words a line, the member's intensity file and its sample ID. Keeps the
  // sample IDs in FileListIDs (none unless read) and returns FileListState:
  // 0 read; 1 not opened, nothing said; 2 a line holds another word count,
  // after the reader's message for each such line.
  int readFileList(const std::string& fileList);

  // Checks between the readers and the inference (IBD_Share_checks.cpp).
  // Each returns 0 when the job may go on, else 1 after saying why.
  // Genotyped individuals with at least one parent need match records; a
  // trio does not (one child is settled from its parents alone).
  int CheckMatchRecords(const std::string& matchFile) const;
  // The file list's rows must be the father, the mother, then their
  // children; order is OutPutShareINSampleOrder's result. Rows that name no
  // individual are left to the share list output, which refuses them.
  int CheckFileListOrder(const Vector<int>& order, const std::string& fileList) const;

  // Family structure (IBD_Share_structure.cpp).
  // Adds linking parents, labels the founders (1, 2), (3, 4), ... and fills
  // RelFlag and the child slots; returns 0.
  int InitialFamilyStructure();
  // Individuals whose father or mother field equals id.
  int KidsNum(const std::string& id);
  // Indices (ascending) of the children of a and b in either role; the list
  // is also written to stderr.
  Vector<int> GetOffspring(const std::string& a, const std::string& b);
  // Renumbers founder labels (1, 2), (3, 4), ... in the given order; a
  // founder listed twice keeps its first new pair; entries below 0 are
  // skipped. Returns 0.
  int InitialfounderHaps(Vector<int> order);

  // Clean-up and share list output (IBD_Share_output.cpp).
  int RegularizationShare();
  // Individual index of each FileListIDs entry; -1 for one that is not an
  // individual.
  Vector<int> SampleOrder() const;
  // readFileList, then SampleOrder: no rows unless the list was read. A list
  // that cannot be opened is said so on stdout ("Can't open <file list> for
  // reading."); FileListState tells the outcome.
  Vector<int> OutPutShareINSampleOrder(const std::string& fileList);
  // Sample-order form, replacing the file. Refuses (status 1, message, no
  // file left behind) when an entry names no individual or an individual
  // without assigned haplotypes, so that every line holds one label pair
  // per listed sample. 0 when written, 1 otherwise.
  int OutputShareMatrix(Vector<int> order, const std::string& outFile);
  // Family form, appended to the file. 0 when written, 1 when the file could
  // not be opened or written.
  int OutputShareMatrix(const std::string& outFile);

  // Removes an earlier share list under this name so that a refused job
  // leaves nothing that could pass for its result; only a regular file is
  // removed.
  static void RemoveStaleShareList(const std::string& outFile);

  int JobStatus = 0;                       // 0 done, 1 share list not written
  int InputErrors = 0;                     // map and PED lines that could not be read
  std::vector<std::string> FileListIDs;    // sample IDs of the last file list read
  int FileListState = 0;                   // readFileList's last result
  // ---- end of front end -----------------------------------------------------

  // ---- inference: match segments, IBD2, segment algebra, sibships ----------
  // (velmora inference files)
  // Segment list: Matrix<int> of rows (tag, start, end). Pair segment list:
  // rows (first label, second label, start, end). Label sequence: M x 2
  // labels per marker. Code matrix: M x n inheritance codes, code / 2 the
  // father's haplotype index and code % 2 the mother's.

  // Settles every individual pass by pass; names on stderr those left
  // without haplotypes. Returns 0 (IBD_Share_dispatch.cpp).
  int ComputeHaplotypeShare();

  // Match segments and label sequences (IBD_Share_match.cpp).
  // Merged stretches that a and b share; the row (0, 0, 0) when none.
  Matrix<int> IBD_getmatch(int a, int b, int label);
  // Labels of i at every marker; a marker no segment covers takes the labels
  // of the nearest covered marker (the earlier one on a tie).
  Matrix<int> HapSegToHapSeq(int i) const;
  // Stores P as the segments of i (replacing whatever was there); returns 0.
  int SaveHaplo(const Matrix<int>& P, int i);
  // Stores the code columns of S for every sibling in sibs without segments.
  int SaveShareSeqToSeg(const Matrix<int>& F, const Matrix<int>& Mo,
                        const Matrix<int>& S, const Vector<int>& sibs);

  // Sib-pair IBD2 stretches, tag 0; (0, 0, 0) when none (IBD_Share_ibd2.cpp).
  Matrix<int> SibpairIBD2(int a, int b);

  // Segment algebra (IBD_Share_algebra.cpp).
  Matrix<int> MergeGrandOne(const Matrix<int>& L, int h) const;
  Matrix<int> MergeGrandTwo(const Matrix<int>& A, const Matrix<int>& B) const;
  Matrix<int> GetHaplo(const Matrix<int>& L, int i) const;
  Matrix<int> CombinHaplo(const Matrix<int>& A, const Matrix<int>& B) const;
  Matrix<int> Subtraction(const Matrix<int>& A, const Matrix<int>& B) const;

  // Children from grandparents and uncles (IBD_Share_grandparents.cpp).
  // 0 when c was stored, 1 when a parent or uncle must be computed first.
  int IBD_SetSibHaplotype(int c);
  // Haplotype indices of p carried by c; (-1, -1, -1) while a sibling of p
  // has no segments.
  Matrix<int> GetSibHaploBYUncles(int p, int c);

  // Sibships (IBD_Share_sibships.cpp). 1 when a relative must be computed
  // first, else the whole sibship is stored and 0 returned.
  int IBD_Offsprings(int a);
  int IBD_OneParentOffsprings(int a);
  int IBD_TwoParentsOffsprings(int a);
  // The procedure behind the two above; genotypedParents is 1 or 2.
  int IBD_GenotypedParentOffsprings(int a, int genotypedParents);

  // Index of parent k (1 father, 2 mother) of i; -1 for "0" or unknown.
  int ParentIndex(int i, int k) const;

  // Match records by unordered pair of IDs (key "id1\tid2", smaller first):
  // start and end marker of each stretch, ordered by start (records of equal
  // start in file order). Haplotype-level records of a pair are first joined
  // into their union. Records naming a SNP outside the map are left out.
  // Built on first use and again whenever MatchNum or SNPNum has changed.
  using Span = std::pair<int, int>;
  void IndexMatchRecords();
  std::map<std::string, std::vector<int>> MatchByPair;
  int MatchIndexedNum = -1;
  int MatchIndexedSNPs = -1;
  // ---- end of inference -----------------------------------------------------

  std::vector<std::string> SNPName;  // marker names in map order
  std::vector<std::string> SNPPos;   // marker positions as text
  std::unordered_map<std::string, int> SNPIndex;
  int SNPNum = 0;                    // M
  std::string Chr;                   // chromosome label of the map
  std::vector<Individual> PedInfo;    // by individual index
  std::map<std::string, int> SampleIndex;
  std::map<char, int> AlleleCode;
  // Alleles of the first and second haplotype, by individual index (genotyped
  // individuals only), one character per marker.
  std::vector<std::string> HapAllele[2];
  int IndNum = 0;                    // N: genotyped plus added parents
  int SampleNum = 0;                 // G: genotyped individuals
  std::string FamilyID;
  std::vector<Match> MatchInfo;      // the MATCH records read
  int MatchNum = 0;
  // Per match record: kMatchPlain, kMatchHaplotype for one whose IDs were
  // read without a haplotype suffix, kMatchOutside for one naming someone
  // outside the family run (left out). May be shorter than MatchNum (missing
  // entries read as kMatchPlain).
  enum : char { kMatchPlain = 0, kMatchHaplotype = 1, kMatchOutside = 2 };
  std::vector<char> MatchKind;
  int MatchUsable = 0;               // records of two PED individuals over map SNPs
  // IDs of the family run that other families of the PED file use too; a
  // MATCH record names such an individual only with the family's ID beside it.
  std::unordered_set<std::string> RepeatedIDs;
  int HapLabelNum = 0;
  std::vector<Haplotype> Haps;
  // Markers left out of the genotype tests (1), by marker index; empty when
  // the job leaves none out (IBD_Share_exclude.cpp).
  std::vector<char> Excluded;
  // Marks the markers of the options' stretches; 1, after a message, when
  // the file cannot be read.
  int ReadExcludedStretches(const JobOptions& options);
  bool PassedOver(int m) const {
    return !Excluded.empty() && m >= 0 && m < static_cast<int>(Excluded.size()) && Excluded[m];
  }
  Matrix<int> RelFlag;               // N x kRelColumns relatives-genotyped flags

  // ---- chromosome X (IBD_Share_x.cpp) ---------------------------------------
  // On X outside the pseudo-autosomal regions a father's one X goes whole to
  // every daughter and to no son, and only the mother's haplotypes
  // recombine. The inference is left to work out the maternal labels alone:
  // before it, each son of a genotyped father is given his father's allele
  // beside his own one X (his mother's), so that the paternal side reads as
  // shared by every child and the genotype tests see the maternal changes
  // only; after it (and the clean-up) the paternal labels are set by sex:
  // the father's X label (1, the first of a founder father) for a daughter,
  // his Y label (2) for a son. In the regions everyone is diploid and the
  // labels stay as inferred. A member whose PED sex is neither 1 nor 2 is
  // taken as male when (almost) none of its genotypes there is
  // heterozygous. Nothing changes on another chromosome.
  bool IsX = false;
  std::vector<char> XHaploid;  // by marker: on X outside the regions
  std::vector<char> Male;      // by genotyped individual
  // 0, or 1 after a message when the regions cannot be had.
  int PrepareChromosomeX(const JobOptions& options);
  void AssignPaternalX();
  bool XMale(int i) const { return i >= 0 && i < static_cast<int>(Male.size()) && Male[i]; }
};

#endif
