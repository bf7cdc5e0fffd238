// The chromosomes of a genotype file gathered as its sites come, in the
// file's order, for the readers of phased VCFs and PLINK binary files.
//
// A reader tells where each new contig starts (begin_contig) and, for a site
// on a kept chromosome, where it lies (place); the collector opens one
// PhasedChromosome per kept chromosome, counts the sites it passes over and
// hands each chromosome to chromosome_done once it has been read whole.
#ifndef FORMATS_GENOTYPESITES_H
#define FORMATS_GENOTYPESITES_H

#include <array>
#include <functional>
#include <vector>

#include "PhasedVcf.h"

class GenotypeSites {
 public:
  GenotypeSites(const ChromosomeSet& keep, size_t samples, std::vector<PhasedChromosome>& out,
                VcfCounts& counts, const std::function<void(const PhasedChromosome&)>& chromosome_done);

  // A new contig begins with chromosome chr (0: not an autosome or X). False when
  // chr is kept and was read before: its sites are not together.
  bool begin_contig(int chr);

  // The chromosome being read, or null when the site's contig is not kept;
  // such a site is counted as unselected (an autosome not asked for) or as on
  // another contig (X not asked for among them, as before X was read).
  PhasedChromosome* site_chromosome(int chr);

  enum class Place { New, SamePosition, Unsorted };
  // Where a site at pos falls on the chromosome being read: after the last
  // one, at its position (counted as a duplicate), or before it (a fault).
  Place place(long pos);

  // The chromosome being read is whole.
  void finish();

 private:
  const ChromosomeSet& keep_;
  size_t samples_;
  std::vector<PhasedChromosome>& out_;
  VcfCounts& counts_;
  const std::function<void(const PhasedChromosome&)>& chromosome_done_;
  ChromosomeSet seen_{};
  PhasedChromosome* current_ = nullptr;
};

#endif
