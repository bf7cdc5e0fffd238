/*
 * Builds the BED and rawcnv texts in memory and leaves staging and writing to the caller. Both
 * walk the CNVs in the order given, then the members by index, and skip a member that does not
 * carry the CNV or whose data were not used. The small converters supply the score, length and
 * state columns.
 */
#include "TextExports.h"

#include <cmath>
#include <cstdio>

#include "VcfExport.h"

namespace famexport {

int bed_score(int score) {
  if (score <= 0) return 0;
  // Adding half a unit rounds to nearest: 249999 gives 2 and 250000 gives 3. The sum is done in
  // long long because it could overflow an int near its maximum.
  const long long gain = (static_cast<long long>(score) + 50000) / 100000;
  return gain > 1000 ? 1000 : static_cast<int>(gain);
}

std::string with_thousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 gets one before index 1
    // and index 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

int rawcnv_state(int cn, int normal) {
  static const int state[5] = {1, 2, 3, 5, 6};
  // Copy number 2 is state 3 normally but state 5 here, being a gain over 1. Values outside 0 to 4
  // fall back to 3 in both tables.
  if (normal == 1) {
    static const int single[5] = {1, 3, 5, 6, 6};
    return cn >= 0 && cn <= 4 ? single[cn] : 3;
  }
  return cn >= 0 && cn <= 4 ? state[cn] : 3;
}

std::string bed_text(const std::vector<events::FamilyCnv>& cnvs, const std::vector<Member>& members,
                     const std::string& chr_prefix) {
  std::string out;
  for (const events::FamilyCnv& c : cnvs) {
    for (size_t k = 0; k < members.size() && k < c.cn.size(); ++k) {
      if (!c.carries(k) || !members[k].used) continue;
      out += export_chromosome(chr_prefix, c.chr) + '\t' + std::to_string(c.first_pos - 1) + '\t' +
             std::to_string(c.last_pos) + '\t' + members[k].sample + ":CN=" +
             std::to_string(c.cn[k]) + '\t' + std::to_string(bed_score(c.score)) + '\n';
    }
  }
  return out;
}

std::string rawcnv_text(const std::vector<events::FamilyCnv>& cnvs, const std::vector<Member>& members) {
  std::string out;
  char conf[32];
  for (const events::FamilyCnv& c : cnvs) {
    // Formatted once per CNV, as all its members share the score: 1234567 prints as 12.346.
    std::snprintf(conf, sizeof conf, "%.3f", c.score / 100000.0);
    for (size_t k = 0; k < members.size() && k < c.cn.size(); ++k) {
      if (!c.carries(k) || !members[k].used) continue;
      out += export_chromosome("chr", c.chr) + ':' + std::to_string(c.first_pos) + '-' +
             std::to_string(c.last_pos) + " numsnp=" + std::to_string(c.markers()) +
             " length=" + with_thousands(c.length()) + " state" +
             std::to_string(rawcnv_state(c.cn[k], c.normal_of(k))) + ",cn=" + std::to_string(c.cn[k]) + ' ' +
             members[k].sample + " startsnp=" + c.first_name + " endsnp=" + c.last_name +
             " conf=" + conf + '\n';
    }
  }
  return out;
}

}  // namespace famexport
