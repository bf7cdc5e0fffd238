// Checks on the rows of a share list or share index file that both orvane
// and trelvo make: rows of one chromosome must not overlap (a share list given
// twice would report every CNV twice), and the labels must be the family's:
// the founders 1 2 3 4, and each child one paternal (1 or 2) and one maternal
// (3 or 4) label, in either order.
#ifndef FORMATS_SHAREROWS_H
#define FORMATS_SHAREROWS_H

#include <string>
#include <vector>

// A row's stretch: first and last marker (or SNP position in the map) and
// the line it came from.
struct ShareSpan {
  int chromosome = 0;
  long first = 0;
  long last = 0;
  long line = 0;
};

// Messages naming rows that overlap on a chromosome, two lines each ("lines
// 3 and 7 overlap on chromosome 1 (markers 10..50 and 40..90)"): one for every
// row that overlaps a row starting before it (paired with the one of those
// reaching furthest), so not every overlapping pair of three or more
// stacked rows is named; the first ten, then a count. Empty exactly when no
// two rows overlap.
std::vector<std::string> overlapping_share_rows(const std::vector<ShareSpan>& rows);

// What is wrong with a row's labels (count of them, two per member, father
// and mother first); empty when they are the family's.
std::string share_label_problem(const int* labels, int count);

#endif
