#include "XFamily.h"

#include <cstdio>
#include <random>

#include "test_util.h"

namespace {

// LRR levels and spreads of copy numbers 1 and 2 (share/illumina_parameters.txt).
const double kLrrMean[3] = {-3.527, -0.664, 0};
const double kLrrSd[3] = {1.329, 0.284, 0.160};

int position_of(int c, int i) { return c == 23 ? 1000000 + 20000 * i : 10000 * (i + 1); }

}  // namespace

std::string x_family_marker(int c, int i) {
  return "rs" + std::to_string(c) + "_" + std::to_string(i + 1);
}

std::vector<XFamilyMember> default_x_family() {
  return {{"F", true, 100, 160}, {"M", false}, {"C1", true, 100, 160}, {"C2", false}};
}

void write_x_family(const std::string& dir, const std::vector<XFamilyMember>& members,
                    const XFamilyOptions& o) {
  // The map lists X between the two autosomes, so X's place in the file
  // does not decide its place among the markers.
  std::string map = "Name\tChr\tPosition\tPFB\n";
  const auto add_map = [&](int c, int n) {
    for (int i = 0; i < n; ++i)
      map += x_family_marker(c, i) + "\t" + (c == 23 ? std::string("X") : std::to_string(c)) + "\t" +
             std::to_string(position_of(c, i)) + "\t0.5\n";
  };
  add_map(1, o.autosome_markers);
  if (o.x_in_map) add_map(23, o.x_markers);
  add_map(2, o.autosome_markers);
  testutil::write_file(dir + "/map.pfb", map);
  // A GC model of every marker of the map with X, in its order (the same
  // file with and without X in the map).
  std::string gc = "Name\tChr\tPosition\tGC\n";
  for (int c : {1, 23, 2}) {
    const int n = c == 23 ? o.x_markers : o.autosome_markers;
    for (int i = 0; i < n; ++i)
      gc += x_family_marker(c, i) + "\t" + (c == 23 ? std::string("X") : std::to_string(c)) + "\t" +
            std::to_string(position_of(c, i)) + "\t" + std::to_string(35 + (i * 7 + c) % 20) + "\n";
  }
  testutil::write_file(dir + "/gc.txt", gc);

  std::mt19937 random(o.seed);
  std::normal_distribution<double> z(0.0, 1.0);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const char* files[4] = {"f.txt", "m.txt", "c1.txt", "c2.txt"};
  std::string list;
  for (size_t k = 0; k < members.size() && k < 4; ++k) {
    const XFamilyMember& m = members[k];
    std::string text = "Name\tB Allele Freq\tLog R Ratio\n";
    char line[128];
    const auto add = [&](int c, int i, int cn) {
      // The draws are made for every marker of every chromosome, so the
      // autosomes' values are the same with and without X in the file.
      const double noise = z(random);
      const double pick = u(random);
      const double lrr = kLrrMean[cn] + kLrrSd[cn] * noise;
      double baf = pick < 0.5 ? (pick < 0.25 ? 0.0 : 1.0) : 0.5;
      if (cn == 1) baf = pick < 0.5 ? 0.0 : 1.0;
      if (baf == 0.5) baf += 0.03 * noise;
      std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\n", x_family_marker(c, i).c_str(), baf, lrr);
      return std::string(line);
    };
    for (int c : {1, 23, 2}) {
      const int n = c == 23 ? o.x_markers : o.autosome_markers;
      for (int i = 0; i < n; ++i) {
        int cn = 2;
        if (c == 1 && i >= m.deletion_first && i <= m.deletion_last) cn = 1;
        if (c == 23 && m.male) cn = 1;
        const std::string record = add(c, i, cn);
        if (c != 23 || o.x_in_map) text += record;
      }
    }
    testutil::write_file(dir + "/" + files[k], text);
    list += std::string(files[k]) + " " + m.id + "\n";
  }
  testutil::write_file(dir + "/list.txt", list);
  testutil::write_file(dir + "/share.txt", "1\t" + x_family_marker(1, 0) + " " + x_family_marker(1, o.autosome_markers - 1) +
                                               "\t1 2 3 4 1 3 2 4\n" + "2\t" + x_family_marker(2, 0) + " " +
                                               x_family_marker(2, o.autosome_markers - 1) + "\t1 2 3 4 1 4 2 3\n");
  testutil::write_file(dir + "/para.txt",
                       "-3.527 -0.664 0 0.396 0.678\n1.329 0.284 0.160 0.209 0.192\n0.016 0.035 0.045 0.042 0.042\n");
}
