/*
 * Turns a sex code, compared exactly, into its X ploidy class.
 */
#include "XGenotypes.h"

XPloidy x_ploidy_of_sex(const std::string& sex) {
  if (sex == "1") return XPloidy::Male;
  if (sex == "2") return XPloidy::Diploid;
  return XPloidy::Unknown;
}
