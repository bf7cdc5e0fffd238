// Clean-up of the assigned segments and the two forms of the share list.
//
// The segments of the members are drawn onto the markers (a segment covers
// its start up to but not including its end) and the markers are cut into
// lines wherever some member's labels change. The marker at which a change
// happens closes the line before it, so the lines tile all markers.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <utility>
#include <unordered_map>

#include <sys/stat.h>

#include "FileList.h"
#include "IBD_Share.h"
#include "OutputFile.h"

namespace {

void append_int(std::string& out, long value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Removes segment s of h (the first SegNum entries are the segments) and
// gives the segment moving into place s the start `start`.
void remove_segment(IBD_Share::Haplotype& h, int s, int start) {
  for (int t = s; t + 1 < h.SegNum; ++t) h.Seg[t] = h.Seg[t + 1];
  --h.SegNum;
  h.Seg[s].Start = start;
}

// M x 2E table of labels: member e's segments in columns 2e and 2e + 1;
// markers that no segment covers stay 0. Segment bounds outside the map are
// cut to it.
Matrix<int> label_table(const IBD_Share& share, const std::vector<int>& members) {
  const int markers = share.SNPNum;
  Matrix<int> table(markers, 2 * static_cast<int>(members.size()), 0);
  for (size_t e = 0; e < members.size(); ++e) {
    const IBD_Share::Haplotype& h = share.Haps[members[e]];
    for (int s = 0; s < h.SegNum; ++s) {
      const IBD_Share::Segment& seg = h.Seg[s];
      const int from = std::max(seg.Start, 0);
      const int to = std::min(seg.End, markers);
      for (int m = from; m < to; ++m) {
        table[m][2 * e] = seg.First;
        table[m][2 * e + 1] = seg.Second;
      }
    }
    // Markers after a member's last segment keep its labels: a line that
    // begins there (on X, after the last pseudo-autosomal region closes a
    // line) must not give the member no labels.
    int covered = 0;
    for (int s = 0; s < h.SegNum; ++s) covered = std::max(covered, std::min(h.Seg[s].End, markers));
    for (int m = std::max(covered, 1); h.SegNum > 0 && m < markers; ++m) {
      table[m][2 * e] = table[m - 1][2 * e];
      table[m][2 * e + 1] = table[m - 1][2 * e + 1];
    }
  }
  return table;
}

// Calls line(b, j) for each stretch b..j over which no member's labels
// change, as described at the top of the file. Without members no marker
// closes a line, so nothing is written.
// On X a line also closes on the last marker before a pseudo-autosomal
// region begins or ends (region: by marker, empty elsewhere), so that no
// line runs across a region's end.
template <class Line>
void for_each_stretch(const Matrix<int>& table, int markers, const std::vector<char>& region, Line line) {
  const int cols = table.num_cols();
  if (cols == 0) return;
  int b = 0;
  for (int j = 0; j < markers; ++j) {
    bool close = (j == markers - 1) ||
                 (j + 1 < static_cast<int>(region.size()) && region[j + 1] != region[j]);
    for (int c = 0; c < cols && !close; ++c)
      if (table[b][c] != table[j][c]) close = true;
    if (!close) continue;
    line(b, j);
    b = j + 1;
  }
}

// Appends " first second " (the labels of row b) for every member whose
// haplotypes were assigned; a member without segments has no pair.
void append_label_pairs(std::string& out, const IBD_Share& share, const Matrix<int>& table,
                        const std::vector<int>& members, int b) {
  for (size_t e = 0; e < members.size(); ++e) {
    if (share.Haps[members[e]].SegNum <= 0) continue;
    out += ' ';
    append_int(out, table[b][2 * e]);
    out += ' ';
    append_int(out, table[b][2 * e + 1]);
    out += ' ';
  }
}

// Writes text to path (appending or replacing); 0 when it was all written.
// A replaced share list appears whole or not at all, and an appended block is
// added whole or not at all (see OutputFile.h).
int write_text(const std::string& path, const std::string& text, bool append) {
  OutputFile out;
  if (!out.open(path, append ? OutputFile::Mode::append : OutputFile::Mode::replace)) {
    std::cerr << "\nShare list file " << path << " could not be opened for writing\n";
    return 1;
  }
  if (!out.write(text) || !out.commit()) {
    std::cerr << "\nShare list file " << path << " could not be written completely\n";
    return 1;
  }
  return 0;
}

}  // namespace

void IBD_Share::RemoveStaleShareList(const std::string& outFile) {
  struct stat st;
  if (::stat(outFile.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(outFile.c_str());
}

int IBD_Share::RegularizationShare() {
  const int genotyped = std::min(SampleNum, static_cast<int>(Haps.size()));
  // Phase 1: a segment of fewer than 200 markers is absorbed by the segment
  // after it, and equal neighbours are merged. The last segment is kept
  // whatever its length.
  for (int i = 0; i < genotyped; ++i) {
    Haplotype& h = Haps[i];
    int s = 0;
    while (s < h.SegNum - 1) {
      if (h.Seg[s].End - h.Seg[s].Start <= 199) {
        remove_segment(h, s, s > 0 ? h.Seg[s - 1].End : h.Seg[s].Start);
        --s;
      }
      if (s >= 0 && h.Seg[s].First == h.Seg[s + 1].First && h.Seg[s].Second == h.Seg[s + 1].Second)
        remove_segment(h, s, s > 0 ? h.Seg[s - 1].End : h.Seg[s].Start);
      ++s;
    }
  }
  // Phase 2: boundaries of later individuals that lie within 4 markers of a
  // boundary of an earlier one move onto it, so that near-equal boundaries
  // do not split the share list into tiny lines.
  for (int a = 0; a + 1 < genotyped; ++a)
    for (int b = a + 1; b < genotyped; ++b) {
      const Haplotype& ha = Haps[a];
      Haplotype& hb = Haps[b];
      for (int s = 0; s < ha.SegNum; ++s)
        for (int t = 0; t + 1 < hb.SegNum; ++t) {
          const int d = ha.Seg[s].End - hb.Seg[t].End;
          if (d >= -4 && d <= 4) {
            hb.Seg[t].End = ha.Seg[s].End;
            hb.Seg[t + 1].Start = ha.Seg[s].End;
          }
        }
    }
  return 0;
}

int IBD_Share::readFileList(const std::string& fileList) {
  FileListIDs.clear();
  FileList list;
  const FileListStatus status = read_file_list(fileList, list);
  if (status == FileListStatus::Unreadable) return FileListState = 1;
  if (status == FileListStatus::Malformed) {
    std::cerr << "\n";
    for (const std::string& message : list.messages) std::cerr << message << "\n";
    return FileListState = 2;
  }
  for (FileListRecord& r : list.records) FileListIDs.push_back(std::move(r.sample_id));
  return FileListState = 0;
}

Vector<int> IBD_Share::SampleOrder() const {
  const int rows = static_cast<int>(FileListIDs.size());
  Vector<int> order(rows, -1);
  std::unordered_map<std::string, int> firstIndex;
  for (int i = static_cast<int>(Haps.size()) - 1; i >= 0; --i) firstIndex[Haps[i].ID] = i;
  for (int r = 0; r < rows; ++r) {
    auto it = firstIndex.find(FileListIDs[r]);
    if (it != firstIndex.end()) order[r] = it->second;
  }
  return order;
}

Vector<int> IBD_Share::OutPutShareINSampleOrder(const std::string& fileList) {
  if (readFileList(fileList) == 1) {
    std::printf("Can't open %s for reading.\n", fileList.c_str());
    std::fflush(stdout);
  }
  return SampleOrder();
}

int IBD_Share::OutputShareMatrix(Vector<int> order, const std::string& outFile) {
  // Every line must hold one label pair per listed sample, since the caller
  // pairs the k-th pair with the k-th record of the file list. A sample that
  // is not an individual, or whose haplotypes were not assigned, would break
  // that pairing, so no share list is written at all.
  std::string missing, unassigned;
  std::vector<int> members;
  for (int e = 0; e < order.size(); ++e) {
    const int x = order[e];
    const std::string name = e < static_cast<int>(FileListIDs.size()) && !FileListIDs[e].empty()
                                 ? FileListIDs[e]
                                 : (x >= 0 && x < static_cast<int>(Haps.size()) ? Haps[x].ID : "");
    std::string entry = " " + (name.empty() ? std::string("?") : name) + " (row " +
                        std::to_string(e + 1) + ")";
    if (x < 0 || x >= static_cast<int>(Haps.size()))
      missing += entry;
    else if (Haps[x].SegNum <= 0)
      unassigned += entry;
    else
      members.push_back(x);
  }
  if (!missing.empty() || !unassigned.empty()) {
    RemoveStaleShareList(outFile);
    std::cerr << "\nShare list " << outFile << " not written:";
    if (!missing.empty()) std::cerr << "\n  listed samples that are not in the pedigree:" << missing;
    if (!unassigned.empty())
      std::cerr << "\n  listed samples whose haplotypes were not assigned:" << unassigned;
    std::cerr << "\n";
    return 1;
  }

  const Matrix<int> table = label_table(*this, members);
  std::string text;
  for_each_stretch(table, SNPNum, XHaploid, [&](int b, int j) {
    text += Chr;
    text += '\t';
    text += SNPName[b];
    text += ' ';
    text += SNPName[j];
    text += " \t";
    append_label_pairs(text, *this, table, members, b);
    text += '\n';
  });
  return write_text(outFile, text, false);
}

int IBD_Share::OutputShareMatrix(const std::string& outFile) {
  const int genotyped = std::min(SampleNum, static_cast<int>(Haps.size()));
  std::vector<int> members;
  for (int i = 0; i < genotyped; ++i) members.push_back(i);
  const Matrix<int> table = label_table(*this, members);

  // The part of every line that names the family and its assigned members.
  std::string head = FamilyID + " " + Chr + " ";
  append_int(head, SampleNum);
  head += ' ';
  for (int i : members)
    if (Haps[i].SegNum > 0) head += " " + Haps[i].ID;
  head += '\t';

  std::string text;
  for_each_stretch(table, SNPNum, XHaploid, [&](int b, int j) {
    text += head;
    append_label_pairs(text, *this, table, members, b);
    text += "\t ";
    text += SNPPos[b];
    text += ' ';
    text += SNPPos[j];
    text += '\t';
    text += SNPName[b];
    text += ' ';
    text += SNPName[j];
    text += "\t ";
    append_int(text, b);
    text += ' ';
    append_int(text, j);
    text += ' ';
    append_int(text, j - b);
    text += '\n';
  });
  return write_text(outFile, text, true);
}
