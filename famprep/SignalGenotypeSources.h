// The family's genotypes from the genotype columns of its signal files
// (famprep --signal-genotypes): the file list names each member's file and
// sample ID, the .fam the pedigree.
#ifndef FAMPREP_SIGNALGENOTYPESOURCES_H
#define FAMPREP_SIGNALGENOTYPESOURCES_H

#include <functional>
#include <string>
#include <vector>

#include "FamFile.h"
#include "FamprepSettings.h"
#include "PhasedVcf.h"

// Reads the genotypes of the members (in .fam order) from the files of
// s.signal_genotypes, each member found there by its individual ID. False
// with a message naming the file list and the line, or the signal file and
// its line, when the list cannot be read, a member is not in it or is in it
// twice, a listed sample is no member of the family, or a file cannot give
// the member's genotypes. The coding read and the reader's notes go to
// stderr.
// x gives the members' sexes on X.
bool read_member_signal_genotypes(const FamprepSettings& s, const std::vector<FamRecord>& members,
                                  const XGenotypeRules& x, std::vector<PhasedChromosome>& chroms,
                                  VcfCounts& counts,
                                  std::string& error,
                                  const std::function<void(const PhasedChromosome&)>& chromosome_done);

#endif
