// trelvo on inputs that carry chromosome X: a map and signal files with X
// and a share list without X rows call the autosomes exactly as the same
// inputs without X.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MemberReport.h"
#include "SampleLoader.h"
#include "SexCheck.h"
#include "Vector.h"
#include "XFamily.h"
#include "XShareRows.h"
#include "Matrix.h"
#include "ChromosomeX.h"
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
       {std::vector<std::string>{}, std::vector<std::string>{"-relabel", "-threads", "3"},
        std::vector<std::string>{"-gcmodel", "gc.txt"}}) {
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

  // An X without any value stays missing.
  for (int i = 0; i < x; ++i) with_x[i] = autosomes[static_cast<size_t>(i)];
  for (int i = x; i < with_x.size(); ++i) with_x[i] = -1000;
  sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  SampleLoader::NormaliseSample(with_x, kinds_x, sink, x);
  std::fclose(sink);
  for (int i = 0; i < x; ++i) EXPECT_EQ(with_x[i], alone[i]) << i;
  for (int i = x; i < with_x.size(); ++i) EXPECT_EQ(with_x[i], -1000) << i;
}

}  // namespace

namespace {

// X's positions 1 Mb + 20 kb x i (XFamily.h); the regions of these tests:
// markers 1..3 (1.00 to 1.04 Mb) and 9..10 (1.16 to 1.18 Mb).
struct SplitCase {
  const char* what;
  std::vector<int> row;                // first, last, labels F M C1 C2
  std::vector<std::vector<int>> rows;  // expected
  std::vector<bool> x;                 // expected model of each
};

TEST(XInputs, SplitsXRowsAtThePseudoAutosomalBoundaries) {
  ParRegions par;
  par.ranges = {{1000000, 1040000}, {1160000, 1180000}};
  Vector<int> positions(10, 0);
  for (int i = 0; i < 10; ++i) positions[i] = 1000000 + 20000 * i;
  const std::vector<char> male = {1, 0, 1, 0};  // C1 a son, C2 a daughter
  const std::vector<SplitCase> cases = {
      {"across both boundaries", {1, 10, 1, 2, 3, 4, 1, 3, 2, 4},
       {{1, 3, 1, 2, 3, 4, 1, 3, 2, 4}, {4, 8, 1, 2, 3, 4, 2, 3, 1, 4}, {9, 10, 1, 2, 3, 4, 1, 3, 2, 4}},
       {false, true, false}},
      {"outside only, maternal label first", {5, 6, 1, 2, 3, 4, 4, 1, 3, 2},
       {{5, 6, 1, 2, 3, 4, 2, 4, 1, 3}}, {true}},
      {"inside only", {2, 3, 1, 2, 3, 4, 1, 4, 1, 3}, {{2, 3, 1, 2, 3, 4, 1, 4, 1, 3}}, {false}},
      {"one marker past the first region", {3, 4, 1, 2, 3, 4, 1, 3, 1, 3},
       {{3, 3, 1, 2, 3, 4, 1, 3, 1, 3}, {4, 4, 1, 2, 3, 4, 2, 3, 1, 3}}, {false, true}},
  };
  for (const SplitCase& c : cases) {
    Matrix<int> rows(1, static_cast<int>(c.row.size()), 0);
    for (size_t j = 0; j < c.row.size(); ++j) rows[0][static_cast<int>(j)] = c.row[j];
    const XShareRows out = prepare_x_share_rows(rows, positions, par, male);
    EXPECT_TRUE(out.problems.empty()) << c.what;
    ASSERT_EQ(out.rows.num_rows(), static_cast<int>(c.rows.size())) << c.what;
    ASSERT_EQ(out.models.size(), c.rows.size()) << c.what;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      std::vector<int> got(out.rows[static_cast<int>(r)], out.rows[static_cast<int>(r)] + out.rows.num_cols());
      EXPECT_EQ(got, c.rows[r]) << c.what << ", row " << r;
      EXPECT_EQ(out.models[r].x, c.x[r]) << c.what << ", row " << r;
      if (c.x[r]) {
        EXPECT_EQ(out.models[r].child_male, std::vector<char>({1, 0})) << c.what;
      }
      EXPECT_EQ(out.source[r], 0) << c.what;
    }
  }
  // A child without one maternal label is named; its pieces inside the
  // regions are still called.
  Matrix<int> rows(1, 10, 0);
  const int bad[10] = {1, 5, 1, 2, 3, 4, 3, 4, 2, 4};
  for (int j = 0; j < 10; ++j) rows[0][j] = bad[j];
  const XShareRows out = prepare_x_share_rows(rows, positions, par, male);
  ASSERT_EQ(out.problems.size(), 1u);
  EXPECT_TRUE(testutil::tells(out.problems[0].second, {"child 1", "3 4", "maternal"}));
  ASSERT_EQ(out.rows.num_rows(), 1);
  EXPECT_EQ(out.rows[0][1], 3);
  EXPECT_FALSE(out.models[0].x);
}

// A family with X rows: the sexes from the .fam against the X signal.
class XSexRun : public testing::Test {
 protected:
  void SetUp() override {
    write_x_family(dir.path(), default_x_family(), XFamilyOptions());
    // X rows: the pseudo-autosomal stretch of the test (-par par.bed) and the rest.
    std::string share = testutil::read_file(dir.file("share.txt"));
    share += "X\t" + x_family_marker(23, 0) + " " + x_family_marker(23, 299) + "\t1 2 3 4 1 3 1 4\n";
    testutil::write_file(dir.file("share.txt"), share);
    testutil::write_file(dir.file("par.bed"), "X\t999999\t1200000\n");
  }
  void fam(const std::string& c1_sex, const std::string& c2_sex) {
    testutil::write_file(dir.file("fam.fam"), "fam F 0 0 1 1\nfam M 0 0 2 1\nfam C1 F M " + c1_sex +
                                                  " 1\nfam C2 F M " + c2_sex + " 1\n");
  }
  testutil::TempDir dir;
};

TEST_F(XSexRun, AChildDeclaredFemaleWithAMaleSignalStopsTheRun) {
  fam("2", "2");  // C1's X is a male's
  testutil::RunResult r = run_trelvo(dir, {"-sex", "fam.fam", "-par", "par.bed"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of C1", "declared female", "fam.fam line 3", "male's",
                                      "mean LRR", "heterozygous", "inferred male", "-acceptsex"}));
  EXPECT_EQ(r.err.find("Sex of C2"), std::string::npos) << r.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("out.txt")));

  // Accepted, it goes on with a warning, C1 as a son.
  r = run_trelvo(dir, {"-sex", "fam.fam", "-par", "par.bed", "-acceptsex"});
  EXPECT_TRUE(testutil::tells(r.err, {"Warning: Sex of C1", "declared female", "male's", "as male", "-acceptsex"}));
  EXPECT_EQ(r.err.find("no CNV is called"), std::string::npos) << r.err;
  EXPECT_TRUE(testutil::file_exists(dir.file("out.txt")));
  EXPECT_TRUE(testutil::file_exists(dir.file("Family_LRR.Raw.list.txt.Chr.23.txt")));
  // The members file ends in the sex X was called with and its figures.
  std::istringstream members(testutil::read_file(dir.file("out.txt.members.tsv")));
  std::string row;
  std::vector<std::string> sexes;
  while (std::getline(members, row)) {
    std::vector<std::string> fields;
    std::istringstream split(row);
    for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
    ASSERT_GE(fields.size(), 3u);
    sexes.push_back(fields[fields.size() - 3]);
    if (sexes.size() > 1) {
      EXPECT_NE(fields[fields.size() - 2], ".") << row;  // the mean LRR on X against the autosomes
      EXPECT_NE(fields[fields.size() - 1], ".") << row;  // the heterozygous BAF share
    }
  }
  EXPECT_EQ(sexes, std::vector<std::string>({"x_sex", "male", "female", "male", "female"}));
}

TEST_F(XSexRun, UnknownSexesStopTheRunAndAFittingFileDoesNot) {
  // Without -sex, every child's sex is unknown.
  testutil::RunResult r = run_trelvo(dir, {"-par", "par.bed"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of C1", "declared unknown", "no -sex file", "male's"}));
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of C2", "declared unknown", "no -sex file", "female's"}));
  fam("1", "0");
  r = run_trelvo(dir, {"-sex", "fam.fam", "-par", "par.bed"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of C2", "declared unknown", "fam.fam line 4", "female's"}));
  EXPECT_EQ(r.err.find("Sex of C1"), std::string::npos) << r.err;
  // A PED gives the sex as a .fam does.
  testutil::write_file(dir.file("fam.ped"), "fam F 0 0 1 1 A A G G\nfam M 0 0 2 1 A G G G\n"
                                            "fam C1 F M 1 1 A A G G\nfam C2 F M 2 1 A G G G\n");
  r = run_trelvo(dir, {"-sex", "fam.ped", "-par", "par.bed"});
  EXPECT_EQ(r.err.find("Sex of"), std::string::npos) << r.err;
  EXPECT_TRUE(testutil::tells(r.err, {"Chromosome X\t300 SNPs", "par.bed"}));
  EXPECT_TRUE(testutil::file_exists(dir.file("out.txt")));
}

TEST_F(XSexRun, AFatherDeclaredFemaleStopsTheRun) {
  testutil::write_file(dir.file("fam.fam"), "fam F 0 0 2 1\nfam M 0 0 2 1\nfam C1 F M 1 1\nfam C2 F M 2 1\n");
  testutil::RunResult r = run_trelvo(dir, {"-sex", "fam.fam", "-par", "par.bed", "-acceptsex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of F (the father)", "declared female", "father must be male"}));
  EXPECT_FALSE(testutil::file_exists(dir.file("out.txt")));
}

TEST_F(XSexRun, FaultyOptionsStopTheRunBeforeAnySampleIsRead) {
  testutil::write_file(dir.file("bad.fam"), "fam F 0 0 1\n");
  struct OptionCase {
    std::vector<std::string> options;
    std::vector<std::string> facts;
  };
  const std::vector<OptionCase> cases = {
      {{"-sex", "bad.fam"}, {"-sex", "bad.fam", "line 1", "5 fields"}},
      {{"-sex", "absent.fam"}, {"-sex", "absent.fam", "could not be opened"}},
      {{"-par", "hg99"}, {"-par", "hg99"}},
  };
  for (const OptionCase& c : cases) {
    testutil::RunResult r = run_trelvo(dir, c.options);
    EXPECT_EQ(r.status, 1) << c.options[1];
    EXPECT_TRUE(testutil::tells(r.err, c.facts)) << c.options[1];
    EXPECT_EQ(r.err.find("Reading File:"), std::string::npos) << r.err;
    EXPECT_FALSE(testutil::file_exists(dir.file("out.txt")));
  }
}

}  // namespace

namespace {

// The sex the figures show, at and around the thresholds (LRR midpoint
// -0.332 of the shipped parameter file).
TEST(XInputs, InfersTheSexFromBothFigures) {
  struct Case {
    double mean_lrr, heterozygous;
    long snps;
    Sex sex;
  };
  const Case cases[] = {
      {-0.67, 0.0, 300, Sex::Male},     // famsim's copy number 1
      {-0.01, 0.33, 300, Sex::Female},  // famsim's copy number 2
      {-0.67, 0.33, 300, Sex::Unknown}, // the figures disagree
      {-0.01, 0.0, 300, Sex::Unknown},
      {-0.67, 0.0, kSexMarkers - 1, Sex::Unknown},  // too few SNPs
      {-0.34, 0.09, kSexMarkers, Sex::Male},
      {-0.33, 0.1, kSexMarkers, Sex::Female},
  };
  for (const Case& c : cases) {
    XSexFigures f;
    f.mean_lrr = c.mean_lrr;
    f.heterozygous = c.heterozygous;
    f.snps = c.snps;
    EXPECT_EQ(inferred_sex(f, (-0.664 + 0) / 2), c.sex) << c.mean_lrr << " " << c.heterozygous << " " << c.snps;
  }
}

// A male at copy number 1 on X outside the regions has no call; inside
// them, and on the autosomes, copy number 1 is a call.
TEST(XInputs, CountsAMalesCallsAgainstHisNormalCopyNumber) {
  MemberReport report;
  report.StartCounting(4);
  ParRegions par;
  par.ranges = {{1, 1000000}};
  report.SetX(&par, {1, 0, 1, 0});
  const auto line = [](const char* place, const char* cn) {
    return std::string(place) + "\trs_a\trs_b\t 1 2 3 4 2 3 1 4\t1\t0\t1\t1\t2\t2\t" + cn + "\t100\n";
  };
  report.CountMemberCalls(line("23\t20\t30\t11\t1400000\t1600000\t200001", "1\t2\t0\t2") +  // C1's loss
                          line("23\t2\t5\t4\t500000\t800000\t300001", "1\t2\t2\t2") +        // F in the region
                          line("23\t40\t50\t11\t2000000\t2500000\t500001", "2\t2\t1\t1") +   // F's, C2's gain/loss
                          line("1\t20\t30\t11\t1400000\t1600000\t200001", "1\t2\t2\t2"));    // F on chromosome 1
  EXPECT_EQ(report.MemberCalls, std::vector<long>({3, 0, 1, 1}));
}

}  // namespace

namespace {

// The decision for each kind of member: declared sex against a clear or an
// unclear signal, with and without -acceptsex.
TEST(XInputs, DecidesEachMembersSex) {
  XSexFigures male_x, female_x, unclear_x;
  male_x.mean_lrr = -0.67, male_x.heterozygous = 0.0, male_x.snps = 300;
  female_x.mean_lrr = 0.0, female_x.heterozygous = 0.33, female_x.snps = 300;
  unclear_x.mean_lrr = -0.67, unclear_x.heterozygous = 0.33, unclear_x.snps = 300;
  const auto member = [](const char* id, Sex declared, const XSexFigures& f) {
    SexMember m;
    m.id = id;
    m.measured = true;
    m.declared.sex = declared;
    m.declared.source = "sex file s.fam line 1";
    m.figures = f;
    return m;
  };
  struct Case {
    const char* what;
    SexMember child;
    bool accept;
    bool stop;
    char male;
    std::vector<std::string> facts;  // "" for no message
  };
  const std::vector<Case> cases = {
      {"fits", member("C", Sex::Male, male_x), false, false, 1, {""}},
      {"unclear, declared", member("C", Sex::Female, unclear_x), false, false, 0,
       {"Warning", "Sex of C", "declared female", "unclear", "as declared"}},
      {"unclear, unknown", member("C", Sex::Unknown, unclear_x), true, true, 0,
       {"Sex of C", "declared unknown", "unclear", "-sex"}},
      {"contradicted", member("C", Sex::Female, male_x), false, true, 0,
       {"Sex of C", "declared female", "a male's", "inferred male", "-acceptsex"}},
      {"contradicted, accepted", member("C", Sex::Female, male_x), true, false, 1,
       {"Warning", "Sex of C", "declared female", "a male's", "as male", "-acceptsex"}},
  };
  for (const Case& c : cases) {
    const std::vector<SexMember> members = {member("F", Sex::Unknown, male_x), member("M", Sex::Female, female_x),
                                            c.child};
    const SexDecision d = decide_sexes(members, -0.332, c.accept, "GRCh37");
    EXPECT_EQ(d.stop, c.stop) << c.what;
    if (!c.stop) {
      EXPECT_EQ(d.male, std::vector<char>({1, 0, c.male})) << c.what;
    }
    if (c.facts[0].empty())
      EXPECT_EQ(d.messages, "") << c.what;
    else
      EXPECT_TRUE(testutil::tells(d.messages, c.facts)) << c.what;
  }
  // A mother whose X is a male's stops the run, -acceptsex or not.
  const SexDecision d = decide_sexes(
      {member("F", Sex::Male, male_x), member("M", Sex::Unknown, male_x), member("C", Sex::Male, male_x)}, -0.332,
      true, "GRCh37");
  EXPECT_TRUE(d.stop);
  EXPECT_TRUE(testutil::tells(d.messages, {"Sex of M (the mother)", "a male's", "mother must be female"}));
}

}  // namespace
