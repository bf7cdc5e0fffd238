/*
 * Has an external tool convert the share list into a share index file, then loads that file and
 * checks that the run can use it. The conversion comes first, since it deletes any index file
 * already there; reading then fills the ShareIndex that the last check compares with the map's
 * marker counts. A step that fails returns 1, and the caller is expected to go no further.
 */
#include "ShareIndex.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FamilyModel.h"
#include "MatrixFile.h"
#include "Process.h"
#include "RunInputs.h"
#include "ShareRows.h"
#include "ToolRunner.h"

std::string ShareIndexPath(const std::string& share_path) { return share_path + ".SHTemp"; }

int RunShareConversion(const std::string& map_path, const std::string& share_path, bool all_names,
                       const std::function<void()>& while_converting) {
  // The old file is removed before the tool is even looked for, so a later failure leaves no stale
  // index behind. ENOENT is accepted because a first run has nothing to remove.
  const std::string index_path = ShareIndexPath(share_path);
  // A share index file of an earlier run must never stand in for this one.
  if (std::remove(index_path.c_str()) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "\nShare file  %s  from an earlier run could not be removed: %s\n",
                 index_path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string looked_at;
  const std::string tool = find_share_tool(&looked_at);
  if (tool.empty()) {
    std::fprintf(stderr, "\nThe share-conversion tool orvane was not found (looked for %s).\n",
                 looked_at.c_str());
    return 1;
  }
  std::vector<std::string> args = {"-map", map_path, "-sha", share_path, "-out", index_path};
  if (all_names) args.push_back("-allnames");
  std::fprintf(stderr, "\n %s", tool.c_str());
  for (const std::string& a : args) std::fprintf(stderr, " %s", a.c_str());
  std::fprintf(stderr, "\n");
  // Flushed before the tool starts, so the echoed command comes ahead of the tool's own output.
  std::fflush(stderr);

  process::Command command;
  command.program = tool;
  command.args = args;
  pid_t pid = 0;
  process::Ending ending;
  // The callback runs in this process between start and wait, so the caller's work overlaps the
  // conversion. A failed start skips both the callback and the wait; start is handed
  // ending.problem so that the message below can give its reason.
  if (process::start(command, &pid, &ending.problem)) {
    while_converting();
    ending = process::wait(pid);
  }
  if (!ending.exited()) {
    std::fprintf(stderr, "\nThe share-conversion tool %s %s.\n", tool.c_str(), ending.problem.c_str());
    return 1;
  }
  const int status = ending.status;
  // A tool that exits with a nonzero status fails the step even if it wrote an index file.
  if (status != 0) {
    std::fprintf(stderr, "\nThe share-conversion tool %s ended with status %d; share list %s was not converted.\n",
                 tool.c_str(), status, share_path.c_str());
    return 1;
  }
  return 0;
}

// On failure share may be partly filled: path is set first and rows may hold data, while members
// is set only once all checks have passed.
int ReadShareIndex(const std::string& index_path, ShareIndex& share) {
  share.path = index_path;
  if (!CanReadFile(index_path)) {
    std::fprintf(stderr, "Share file  %s  could not be opened\n", index_path.c_str());
    return 1;
  }
  Matrix<int>& rows = share.rows;
  if (read_without_dim(rows, index_path) != 0) return 1;
  const int width = rows.num_cols();
  // Three leading columns plus two per member: 9 columns give 9 / 2 - 1 = 3 members. The result
  // means something only for an odd width, so it is used after the width check. Five columns pass
  // that check but give one member, which the family check then refuses.
  const int members = width / 2 - 1;
  if (width < 5 || width % 2 == 0) {
    std::fprintf(stderr,
                 "\nShare file  %s  has %d columns; it needs the chromosome, the first and last "
                 "marker and two labels per member (5, 7, 9, ... columns).\n",
                 index_path.c_str(), width);
    return 1;
  }
  // The model places a father, a mother and up to kMaxChildren children; a
  // share file of another shape could only have every row skipped, so the
  // run stops before any sample is loaded.
  if (members < 2 || members - 2 > kMaxChildren) {
    std::fprintf(stderr,
                 "\nShare file  %s  has label pairs for %d member(s); a family here is a father, "
                 "a mother and at most %d children.\n",
                 index_path.c_str(), members, kMaxChildren);
    return 1;
  }
  // Overlapping rows would have every CNV inside them called twice.
  std::vector<ShareSpan> spans;
  // The last value is the row's one-based number, which lets an overlap be traced to its row.
  for (int r = 0; r < rows.num_rows(); ++r) spans.push_back({rows[r][0], rows[r][1], rows[r][2], r + 1L});
  const std::vector<std::string> overlaps = overlapping_share_rows(spans);
  for (const std::string& overlap : overlaps)
    std::fprintf(stderr, "\nShare file  %s: %s; every stretch of a chromosome must be given once.\n",
                 index_path.c_str(), overlap.c_str());
  if (!overlaps.empty()) return 1;
  share.members = members;
  return 0;
}

int CheckShareRowsFit(const ShareIndex& share, const Vector<int>& chr_marker_num, int chromosome,
                      const std::string& map_path) {
  std::string chromosomes;
  for (int r = 0; r < share.rows.num_rows(); ++r) {
    const int c = share.rows[r][0];
    // One fitting row is enough for the run to go on. The range test comes first because c comes
    // from the file and is used as an index into chr_marker_num.
    if (c >= 1 && c <= kChromosomeX && ChromosomeInRun(chromosome, c) && chr_marker_num[c] > 0) return 0;
    const std::string name = std::to_string(c);
    // The space and comma around the name make the search match whole numbers: with "11, 2"
    // listed, " 1," is not found, so chromosome 1 is still added.
    if ((" " + chromosomes + ",").find(" " + name + ",") == std::string::npos)
      chromosomes += (chromosomes.empty() ? "" : ", ") + name;
  }
  std::fprintf(stderr,
               "\nNo share row fits this run, so no CNV can be called: share file  %s  has rows for "
               "chromosome(s) %s, ",
               share.path.c_str(), chromosomes.empty() ? "(none)" : chromosomes.c_str());
  if (chromosome != 0)
    std::fprintf(stderr, "but the run calls chromosome %d (-chrid).\n", chromosome);
  else
    std::fprintf(stderr, "none of which has markers in MAP file %s.\n", map_path.c_str());
  return 1;
}
