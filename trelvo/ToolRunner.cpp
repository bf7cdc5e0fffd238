#include "ToolRunner.h"

#include "Process.h"

std::string find_share_tool(std::string* looked_at) {
  // The orvane of the same build comes first: one left in the working
  // directory by an earlier run may be out of date.
  std::string beside = process::own_folder();
  if (!beside.empty()) {
    beside += "/orvane";
    if (process::is_executable(beside)) return beside;
  }
  const std::string local = "./orvane";
  if (process::is_executable(local)) return local;
  if (looked_at) {
    *looked_at = beside.empty() ? local : beside + " and " + local;
  }
  return std::string();
}
