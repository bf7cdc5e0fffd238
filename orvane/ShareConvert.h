// Conversion of a sample-order share list into the share index file that
// trelvo reads: chromosome names become numbers and the first and last SNP
// of every line become their marker index within the chromosome plus 1,
// counted over the same kept markers of the same marker map as trelvo counts
// them. The label pairs are copied as they stand.
#ifndef ORVANE_SHARECONVERT_H
#define ORVANE_SHARECONVERT_H

#include <string>

#include "MarkerMap.h"

// Writes the share index file at out_path. Returns 0 when it was written; 1
// after messages on the standard error stream naming the file and line at
// fault, in which case no file at out_path has been made or changed.
int convert_share_list(const std::string& map_path, const std::string& share_path,
                       const std::string& out_path,
                       const MarkerMapOptions& map_options = MarkerMapOptions());

#endif
