// trelvo on inputs that carry chromosome X: a map and signal files with X
// and a share list without X rows call the autosomes exactly as the same
// inputs without X.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "SampleLoader.h"
#include "Vector.h"
#include "XFamily.h"
#include "test_util.h"

namespace {

std::string without_times(const std::string& text) {
  return std::regex_replace(text, std::regex("Time: [0-9.e+]+s\\."), "Time: #s.");
}

testutil::RunResult run_trelvo(const testutil::TempDir& dir, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-share", "share.txt", "-filelist", "list.txt", "-parafile",
                                   "para.txt", "-outfile", "out.txt", "-pfb", "map.pfb"};
  args.insert(args.end(), extra.begin(), extra.end());
  testutil::RunResult r = testutil::run(TRELVO_BIN, args, dir.path());
  r.err = without_times(r.err);
  return r;
}

TEST(XInputs, WithoutXRowsTheAutosomesAreCalledAsWithoutX) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"-relabel", "-threads", "3"}}) {
    testutil::TempDir plain, with_x;
    XFamilyOptions o;
    o.x_in_map = false;
    write_x_family(plain.path(), default_x_family(), o);
    o.x_in_map = true;
    write_x_family(with_x.path(), default_x_family(), o);
    ASSERT_NE(testutil::read_file(plain.file("map.pfb")), testutil::read_file(with_x.file("map.pfb")));

    const testutil::RunResult a = run_trelvo(plain, extra);
    const testutil::RunResult b = run_trelvo(with_x, extra);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, a.err);
    EXPECT_EQ(b.out, a.out);
    const std::string calls = testutil::read_file(plain.file("out.txt"));
    // The father's and the son's deletion on chromosome 1 (markers 101 to
    // 161) is called, with copy numbers 1 2 1 2.
    EXPECT_EQ(calls.rfind("1\t101\t161\t61\t", 0), 0u) << calls;
    EXPECT_NE(calls.find("\t1\t2\t1\t2\t"), std::string::npos) << calls;
    for (const char* f : {"out.txt", "out.txt.members.tsv", "Family_LRR.Raw.list.txt.Chr.1.txt",
                          "Family_BAF.Raw.list.txt.Chr.2.txt"})
      EXPECT_EQ(testutil::read_file(with_x.file(f)), testutil::read_file(plain.file(f))) << f;
    EXPECT_FALSE(testutil::file_exists(with_x.file("Family_LRR.Raw.list.txt.Chr.23.txt")));
  }
}

}  // namespace

namespace {

// X's values, after the autosomes', are normalised with the autosomes'
// figures: an X value equal to an autosomal one comes out equal to it, and
// the autosomes come out as without X. X's gaps are filled from X alone.
TEST(XInputs, XIsNormalisedWithTheAutosomesFigures) {
  const std::vector<double> autosomes = {0.1, 0.25, -1000, 0.3, 0.45, 0.6, 0.05, 0.2};
  Vector<double> alone(static_cast<int>(autosomes.size()), 0.0);
  for (size_t i = 0; i < autosomes.size(); ++i) alone[static_cast<int>(i)] = autosomes[i];
  Vector<double> with_x(static_cast<int>(autosomes.size()) + 4, 0.0);
  for (size_t i = 0; i < autosomes.size(); ++i) with_x[static_cast<int>(i)] = autosomes[i];
  const int x = static_cast<int>(autosomes.size());
  with_x[x] = -1000;  // missing first X marker: takes X's first value
  with_x[x + 1] = 0.3;
  with_x[x + 2] = -2.5;  // far below: sets no figure
  with_x[x + 3] = 0.6;
  Vector<int> kinds_alone(alone.size(), 0), kinds_x(with_x.size(), 0);
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  const Vector<double> figures_alone = SampleLoader::NormaliseSample(alone, kinds_alone, sink);
  const Vector<double> figures_x = SampleLoader::NormaliseSample(with_x, kinds_x, sink, x);
  std::fclose(sink);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(figures_x[k], figures_alone[k]) << k;
  for (int i = 0; i < x; ++i) EXPECT_EQ(with_x[i], alone[i]) << i;
  EXPECT_DOUBLE_EQ(with_x[x + 1], alone[3]);  // 0.3
  EXPECT_DOUBLE_EQ(with_x[x + 3], alone[5]);  // 0.6
  EXPECT_DOUBLE_EQ(with_x[x], with_x[x + 1]);
  EXPECT_LT(with_x[x + 2], alone[6]);
}

}  // namespace
