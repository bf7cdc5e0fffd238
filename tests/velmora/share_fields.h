// One field of every pedigree or MATCH record of an IBD_Share, in record
// order, so that a test can compare a whole column with one expectation.
#ifndef TESTS_VELMORA_SHARE_FIELDS_H
#define TESTS_VELMORA_SHARE_FIELDS_H

#include <string>
#include <vector>

#include "IBD_Share.h"

namespace share_fields {

template <class Record>
std::vector<std::string> Column(const std::vector<Record>& records, std::string Record::*field) {
  std::vector<std::string> column;
  for (const Record& r : records) column.push_back(r.*field);
  return column;
}

using Ind = IBD_Share::Individual;
using Match = IBD_Share::Match;

}  // namespace share_fields

#endif
