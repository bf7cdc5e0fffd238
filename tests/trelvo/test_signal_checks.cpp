// The signal check of a call, on a hand-made family of four over 30 markers:
// the father's LRR sits at the one-copy loss mean with homozygous BAF, the
// others at copy number 2 with the BAF of heterozygous and homozygous SNPs
// in turn. Which members a call's copy numbers contradict follows from the
// signal alone.
#include <gtest/gtest.h>

#include <vector>

#include "SignalChecks.h"

namespace {

constexpr int kMarkers = 30;

struct Family {
  Matrix<double> lrr{kMarkers, 4, 0.0}, baf{kMarkers, 4, 0.0};
  Vector<double> pfb{kMarkers, 0.5};
  EmissionModel model;

  Family() {
    for (int t = 0; t < kMarkers; ++t) {
      lrr[t][0] = -0.66;
      baf[t][0] = t % 2 ? 1.0 : 0.0;
      for (int k = 1; k < 4; ++k) baf[t][k] = t % 2 ? 0.5 : 0.0;
    }
    Vector<double> means(5, 0.0), sds(5, 0.0), baf_sds(5, 0.0);
    const double m[5] = {-3.53, -0.66, 0, 0.40, 0.68}, sd[5] = {1.33, 0.28, 0.16, 0.21, 0.19},
                 b[5] = {0.016, 0.035, 0.040, 0.045, 0.05};
    for (int c = 0; c < 5; ++c) means[c] = m[c], sds[c] = sd[c], baf_sds[c] = b[c];
    EXPECT_TRUE(model.init(means, sds, baf_sds, 0.001, 0.0001));
  }
};

CallsLine line(std::vector<int> cn) {
  CallsLine l;
  l.chr = 1;
  l.first = 1;
  l.last = kMarkers;
  l.first_pos = 100;
  l.last_pos = 3000;
  l.cn = cn;
  l.denovo = {2, 2};
  return l;
}

TEST(SignalChecks, MembersWhoseSignalGoesTheOtherWay) {
  const Family f;
  struct Case {
    const char* what;
    std::vector<int> cn;
    std::vector<bool> used;
    std::vector<int> flagged;  // members
    std::vector<int> signal_cn;
  };
  const Case cases[] = {
      {"the father's loss called", {1, 2, 2, 2}, {true, true, true, true}, {}, {}},
      {"the loss put on a child", {2, 2, 1, 2}, {true, true, true, true}, {0, 2}, {1, 2}},
      {"a gain where the signal is a loss", {3, 2, 2, 2}, {true, true, true, true}, {0}, {1}},
      {"a set-aside member is not judged", {2, 2, 1, 2}, {false, true, true, true}, {2}, {2}},
  };
  for (const Case& c : cases) {
    const std::vector<MemberSignalCheck> got =
        check_member_signals(line(c.cn), f.lrr, f.baf, f.pfb, f.model, 0, c.used, 16);
    ASSERT_EQ(got.size(), c.flagged.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].member, c.flagged[i]) << c.what;
      EXPECT_EQ(got[i].signal_cn, c.signal_cn[i]) << c.what;
      EXPECT_EQ(got[i].called_cn, c.cn[c.flagged[i]]) << c.what;
      EXPECT_GT(got[i].gain, 16) << c.what;
    }
  }
}

TEST(SignalChecks, ShortStretchesDoNotPassTheChangeCost) {
  Family f;
  CallsLine l = line({2, 2, 1, 2});
  l.last = 2;  // two markers of evidence are not worth 2 x lam
  EXPECT_TRUE(check_member_signals(l, f.lrr, f.baf, f.pfb, f.model, 0, {true, true, true, true}, 16)
                  .empty());
}

// On X outside the pseudo-autosomal regions the father's signal (one copy)
// is his normal X: a total loss called there goes against it, a gain too,
// and his one copy is no call at all. Read as two-copy members, the loss
// would pass as a loss.
TEST(SignalChecks, OnXAMaleIsJudgedAgainstHisOneCopy) {
  const Family f;
  const std::vector<char> father_male = {1, 0, 0, 0};
  const std::vector<bool> used(4, true);
  struct Case {
    const char* what;
    std::vector<int> cn;
    std::vector<char> one_copy;
    std::vector<int> flagged;
  };
  const Case cases[] = {
      {"the father's total loss", {0, 2, 2, 2}, father_male, {0}},
      {"the father's total loss, two copies taken", {0, 2, 2, 2}, {}, {}},
      {"the father's gain", {2, 2, 2, 2}, father_male, {0}},
      {"the father at his one copy, a daughter's loss", {1, 2, 1, 2}, father_male, {2}},
  };
  for (const Case& c : cases) {
    const std::vector<MemberSignalCheck> got =
        check_member_signals(line(c.cn), f.lrr, f.baf, f.pfb, f.model, 0, used, 16, c.one_copy);
    ASSERT_EQ(got.size(), c.flagged.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].member, c.flagged[i]) << c.what;
      EXPECT_EQ(got[i].signal_cn, c.flagged[i] == 0 ? 1 : 2) << c.what;
    }
  }
}

TEST(SignalChecks, LineOfTheChecksFile) {
  CallsLine l = line({2, 2, 1, 2});
  MemberSignalCheck a{0, 2, 1, 123.45, -0.66}, b{2, 1, 2, 56.0, 0.0};
  EXPECT_EQ(checks_line(l, {a, b}, {"F", "M", "C1", "C2"}),
            "1\t1\t30\t100\t3000\t30\tsignal_contradicts\tF,C1\t2,1\t1,2\t123.5,56.0\t-0.660,0.000\n");
  EXPECT_EQ(checks_title().substr(0, 13), "chr\tfirst\tlas");
}

}  // namespace
