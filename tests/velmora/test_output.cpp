// Segment clean-up and the two forms of velmora's share list. The segments
// are set directly on the object, so the expected lines follow from the
// drawing and cutting rules alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "test_containers.h"
#include "test_util.h"

using testutil::TempDir;

namespace {

struct Seg {
  int first, second, start, end;
};

// Markers s0 .. s(M-1) at positions 100, 200, ... on chromosome 5 of family
// FAM; one genotyped individual per entry of ids.
IBD_Share object(int markers, const std::vector<std::string>& ids) {
  IBD_Share s;
  s.Chr = "5";
  s.FamilyID = "FAM";
  s.SNPNum = markers;
  for (int k = 0; k < markers; ++k) {
    s.SNPName.push_back("s" + std::to_string(k));
    s.SNPPos.push_back(std::to_string(100 * (k + 1)));
  }
  for (const std::string& id : ids) {
    IBD_Share::Haplotype h;
    h.ID = id;
    s.Haps.push_back(h);
    s.PedInfo.push_back({id, "0", "0", "0", "0"});
  }
  s.IndNum = s.SampleNum = static_cast<int>(ids.size());
  return s;
}

void set_segments(IBD_Share& s, int i, const std::vector<Seg>& segs) {
  IBD_Share::Haplotype& h = s.Haps[i];
  h.Seg.clear();
  for (const Seg& g : segs) h.Seg.push_back({g.first, g.second, g.start, g.end});
  h.SegNum = static_cast<int>(segs.size());
}

std::vector<Seg> segments(const IBD_Share& s, int i) {
  std::vector<Seg> out;
  const IBD_Share::Haplotype& h = s.Haps[i];
  for (int k = 0; k < h.SegNum; ++k) out.push_back({h.Seg[k].First, h.Seg[k].Second, h.Seg[k].Start, h.Seg[k].End});
  return out;
}

bool operator==(const Seg& a, const Seg& b) {
  return a.first == b.first && a.second == b.second && a.start == b.start && a.end == b.end;
}
std::ostream& operator<<(std::ostream& os, const Seg& g) {
  return os << "(" << g.first << "," << g.second << " " << g.start << ".." << g.end << ")";
}

// The order argument of OutputShareMatrix, from a brace list.
Vector<int> order_of(const std::vector<int>& entries) { return testutil::ivec(entries); }

// Three members over ten markers; worked out by hand in the tests below:
//   A (1,2) over 0..8, B (3,4) over 0..8 (founders: end M - 1, not drawn at 9)
//   C (1,3) 0..3, (2,3) 4..6, (2,4) 7..9
IBD_Share three_members() {
  IBD_Share s = object(10, {"A", "B", "C"});
  set_segments(s, 0, {{1, 2, 0, 9}});
  set_segments(s, 1, {{3, 4, 0, 9}});
  set_segments(s, 2, {{1, 3, 0, 4}, {2, 3, 4, 7}, {2, 4, 7, 10}});
  return s;
}

}  // namespace

TEST(RegularizationShare, ShortSegmentsAndEqualNeighbours) {
  struct Case {
    const char* name;
    std::vector<Seg> before, after;
  };
  const std::vector<Case> cases = {
      {"199 markers between two equal pairs: one segment",
       {{1, 3, 0, 1000}, {2, 4, 1000, 1199}, {1, 3, 1199, 3000}},
       {{1, 3, 0, 3000}}},
      {"200 markers stay",
       {{1, 3, 0, 1000}, {2, 4, 1000, 1200}, {1, 3, 1200, 3000}},
       {{1, 3, 0, 1000}, {2, 4, 1000, 1200}, {1, 3, 1200, 3000}}},
      {"short first segment: the next starts at its start",
       {{2, 4, 0, 150}, {1, 3, 150, 3000}},
       {{1, 3, 0, 3000}}},
      {"a run of short segments is absorbed one by one",
       {{1, 3, 0, 1000}, {2, 4, 1000, 1050}, {1, 4, 1050, 1100}, {2, 3, 1100, 3000}},
       {{1, 3, 0, 1000}, {2, 3, 1000, 3000}}},
      {"the last segment is kept however short",
       {{1, 3, 0, 2900}, {2, 4, 2900, 2999}},
       {{1, 3, 0, 2900}, {2, 4, 2900, 2999}}},
      {"equal neighbours merge", {{1, 3, 0, 1000}, {1, 3, 1000, 3000}}, {{1, 3, 0, 3000}}},
      {"no segments", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share s = object(3000, {"A", "X"});
    s.SampleNum = 1;  // X is an added parent: not cleaned
    set_segments(s, 0, c.before);
    set_segments(s, 1, {{5, 6, 0, 10}, {5, 7, 10, 3000}});
    EXPECT_EQ(s.RegularizationShare(), 0);
    EXPECT_EQ(segments(s, 0), c.after);
    EXPECT_EQ(segments(s, 1), (std::vector<Seg>{{5, 6, 0, 10}, {5, 7, 10, 3000}}));
  }
}

TEST(RegularizationShare, LaterBoundariesMoveOntoEarlierOnes) {
  struct Case {
    int boundary_b;
    int expected_b;
  };
  for (const Case& c : {Case{5003, 5000}, Case{4996, 5000}, Case{5004, 5000}, Case{5005, 5005},
                        Case{4995, 4995}}) {
    SCOPED_TRACE(c.boundary_b);
    IBD_Share s = object(10000, {"A", "B"});
    set_segments(s, 0, {{1, 2, 0, 5000}, {1, 3, 5000, 10000}});
    set_segments(s, 1, {{3, 4, 0, c.boundary_b}, {4, 4, c.boundary_b, 10000}});
    s.RegularizationShare();
    EXPECT_EQ(segments(s, 0), (std::vector<Seg>{{1, 2, 0, 5000}, {1, 3, 5000, 10000}}));
    EXPECT_EQ(segments(s, 1),
              (std::vector<Seg>{{3, 4, 0, c.expected_b}, {4, 4, c.expected_b, 10000}}));
  }
  // After the alignment the share list has one line boundary there.
  TempDir dir;
  IBD_Share s = object(10000, {"A", "B"});
  set_segments(s, 0, {{1, 2, 0, 5000}, {1, 3, 5000, 10000}});
  set_segments(s, 1, {{3, 4, 0, 5003}, {4, 4, 5003, 10000}});
  s.RegularizationShare();
  ASSERT_EQ(s.OutputShareMatrix(order_of({0, 1}), dir.file("out")), 0);
  EXPECT_EQ(testutil::read_file(dir.file("out")),
            "5\ts0 s5000 \t 1 2  3 4 \n5\ts5001 s9999 \t 1 3  4 4 \n");
}

TEST(RegularizationShare, AlignmentUsesUpdatedBoundariesInPairOrder) {
  // Phase 2 compares with the values as already moved, and the pairs run
  // (0, 1), (0, 2), (1, 2): a boundary of an earlier member wins.
  struct Case {
    const char* name;
    std::vector<std::vector<Seg>> before;
    std::vector<std::vector<Seg>> after;
  };
  const std::vector<Case> cases = {
      // B's 5003 moves to 5000 (d = -3), then the end 5004 of A's last
      // segment (short, but phase 1 never tests the last one) is 4 from the
      // new value, so it moves again.
      {"a boundary moves twice",
       {{{1, 2, 0, 5000}, {1, 3, 5000, 5004}}, {{3, 4, 0, 5003}, {4, 4, 5003, 10000}}},
       {{{1, 2, 0, 5000}, {1, 3, 5000, 5004}}, {{3, 4, 0, 5004}, {4, 4, 5004, 10000}}}},
      // C's 5006 is 3 from B's 5003 but 6 from A's 5000; B has moved to
      // 5000 before the pair (1, 2) is tested, so C stays.
      {"earlier members win",
       {{{1, 2, 0, 5000}, {1, 3, 5000, 10000}},
        {{3, 4, 0, 5003}, {4, 4, 5003, 10000}},
        {{5, 6, 0, 5006}, {6, 6, 5006, 10000}}},
       {{{1, 2, 0, 5000}, {1, 3, 5000, 10000}},
        {{3, 4, 0, 5000}, {4, 4, 5000, 10000}},
        {{5, 6, 0, 5006}, {6, 6, 5006, 10000}}}},
      // The last end of B (10000) is never moved, even when A ends nearby.
      {"the last segment's end stays",
       {{{1, 2, 0, 9998}, {1, 3, 9998, 10000}}, {{3, 4, 0, 2000}, {4, 4, 2000, 9997}}},
       {{{1, 2, 0, 9998}, {1, 3, 9998, 10000}}, {{3, 4, 0, 2000}, {4, 4, 2000, 9997}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ids;
    for (size_t i = 0; i < c.before.size(); ++i) ids.push_back(std::string(1, char('A' + i)));
    IBD_Share s = object(10000, ids);
    for (size_t i = 0; i < c.before.size(); ++i) set_segments(s, static_cast<int>(i), c.before[i]);
    s.RegularizationShare();
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(segments(s, static_cast<int>(i)), c.after[i]) << "member " << i;
  }
}

TEST(OutputShareMatrix, SampleOrderForm) {
  TempDir dir;
  const std::string out = dir.file("share.txt");
  {
    // A lone member: (1, 3) from 0 to 100 and (1, 4) from 100 to M.
    IBD_Share s = object(300, {"A"});
    set_segments(s, 0, {{1, 3, 0, 100}, {1, 4, 100, 300}});
    testutil::write_file(out, "old content\n");
    ASSERT_EQ(s.OutputShareMatrix(order_of({0}), out), 0);
    EXPECT_EQ(testutil::read_file(out), "5\ts0 s100 \t 1 3 \n5\ts101 s299 \t 1 4 \n");
  }
  {
    // Members in the order C, A, B.
    IBD_Share s = three_members();
    ASSERT_EQ(s.OutputShareMatrix(order_of({2, 0, 1}), out), 0);
    EXPECT_EQ(testutil::read_file(out),
              "5\ts0 s4 \t 1 3  1 2  3 4 \n"
              "5\ts5 s7 \t 2 3  1 2  3 4 \n"
              "5\ts8 s9 \t 2 4  1 2  3 4 \n");
  }
  {
    // A founder alone: one line over all markers.
    IBD_Share s = object(300, {"A"});
    set_segments(s, 0, {{1, 2, 0, 299}});
    ASSERT_EQ(s.OutputShareMatrix(order_of({0, 0}), out), 0);
    EXPECT_EQ(testutil::read_file(out), "5\ts0 s299 \t 1 2  1 2 \n");
  }
  {
    // No markers, or no listed sample: no line, and the old content is gone.
    IBD_Share none = object(0, {"A"});
    set_segments(none, 0, {{1, 2, 0, -1}});
    testutil::write_file(out, "old content\n");
    ASSERT_EQ(none.OutputShareMatrix(order_of({0}), out), 0);
    EXPECT_EQ(testutil::read_file(out), "");
    IBD_Share s = object(300, {"A"});
    set_segments(s, 0, {{1, 2, 0, 299}});
    testutil::write_file(out, "old content\n");
    ASSERT_EQ(s.OutputShareMatrix(order_of({}), out), 0);
    EXPECT_EQ(testutil::read_file(out), "");
  }
}

TEST(OutputShareMatrix, SegmentsBeyondTheMapAreCut) {
  TempDir dir;
  IBD_Share s = object(10, {"A"});
  set_segments(s, 0, {{1, 2, -5, 5}, {3, 4, 5, 40}});
  ASSERT_EQ(s.OutputShareMatrix(order_of({0}), dir.file("out")), 0);
  EXPECT_EQ(testutil::read_file(dir.file("out")), "5\ts0 s5 \t 1 2 \n5\ts6 s9 \t 3 4 \n");
}

TEST(OutputShareMatrix, FamilyFormIsAppended) {
  TempDir dir;
  const std::string out = dir.file("family_share.txt");
  IBD_Share s = three_members();
  const std::string lines =
      "FAM 5 3  A B C\t 1 2  3 4  1 3 \t 100 500\ts0 s4\t 0 4 4\n"
      "FAM 5 3  A B C\t 1 2  3 4  2 3 \t 600 800\ts5 s7\t 5 7 2\n"
      "FAM 5 3  A B C\t 1 2  3 4  2 4 \t 900 1000\ts8 s9\t 8 9 1\n";
  ASSERT_EQ(s.OutputShareMatrix(out), 0);
  EXPECT_EQ(testutil::read_file(out), lines);
  ASSERT_EQ(s.OutputShareMatrix(out), 0);
  EXPECT_EQ(testutil::read_file(out), lines + lines);

  // A genotyped member without segments is counted but has no ID and no pair.
  IBD_Share t = object(10, {"A", "D", "B"});
  set_segments(t, 0, {{1, 2, 0, 9}});
  set_segments(t, 2, {{3, 4, 0, 9}});
  const std::string other = dir.file("other.txt");
  testutil::write_file(other, "earlier run\n");
  ASSERT_EQ(t.OutputShareMatrix(other), 0);
  EXPECT_EQ(testutil::read_file(other),
            "earlier run\nFAM 5 3  A B\t 1 2  3 4 \t 100 1000\ts0 s9\t 0 9 9\n");
}

TEST(OutPutShareINSampleOrder, IndicesOfListedSamples) {
  TempDir dir;
  IBD_Share s = three_members();
  testutil::write_file(dir.file("list.txt"), "c.txt C\na.txt A\n\nz.txt Z\r\nc2.txt C");
  Vector<int> order = s.OutPutShareINSampleOrder(dir.file("list.txt"));
  EXPECT_EQ(s.FileListState, 0);
  ASSERT_EQ(order.size(), 4);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 0);
  EXPECT_EQ(order[2], -1) << "a row naming no individual";
  EXPECT_EQ(order[3], 2);
  EXPECT_EQ(s.FileListIDs, (std::vector<std::string>{"C", "A", "Z", "C"}));

  // A list of another word count a line, or one that cannot be opened,
  // gives no rows.
  // The faults are told by file, line and what is wrong; a list that
  // cannot be opened gets the matrix reader's own words on stdout.
  struct Case {
    std::string text;  // no file when empty
    int state;
    std::vector<std::string> err_facts;  // nothing on stderr when empty
    std::string out;
  };
  const std::string bad = dir.file("bad.txt");
  const std::vector<Case> cases = {
      {"A\nB\n", 2, {bad, "line 1", "one word", "two", bad, "line 2", "one word"}, ""},
      {"a.txt A extra\nb.txt B\n", 2, {bad, "line 1", "more than two words"}, ""},
      {"", 1, {}, "Can't open " + bad + " for reading.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::remove(bad.c_str());
    if (!c.text.empty()) testutil::write_file(bad, c.text);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    order = s.OutPutShareINSampleOrder(bad);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(order.size(), 0);
    EXPECT_TRUE(s.FileListIDs.empty());
    EXPECT_EQ(s.FileListState, c.state);
    if (c.err_facts.empty()) {
      EXPECT_EQ(err, "");
    }
    EXPECT_TRUE(testutil::tells(err, c.err_facts));
    EXPECT_EQ(out, c.out);
  }
}

TEST(OutputShareMatrix, SampleOrderRefusesIncompleteMembers) {
  TempDir dir;
  const std::string out = dir.file("share.txt");
  IBD_Share s = object(10, {"A", "B", "D"});
  set_segments(s, 0, {{1, 2, 0, 9}});
  set_segments(s, 1, {{3, 4, 0, 9}});  // D has no segments
  testutil::write_file(dir.file("list.txt"), "a.txt A\nz.txt Z\nb.txt B\nd.txt D\n");
  testutil::write_file(out, "share list of an earlier run\n");
  Vector<int> order = s.OutPutShareINSampleOrder(dir.file("list.txt"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.OutputShareMatrix(order, out), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(testutil::tells(err, {out, "not written", "not in the pedigree", "Z", "row 2",
                                    "not assigned", "D", "row 4"}));
  EXPECT_FALSE(testutil::file_exists(out)) << "no share list that could be taken for this run's";
}

TEST(OutputShareMatrix, OutputFileThatCannotBeOpened) {
  TempDir dir;
  const std::string out = dir.file("no_such_folder/share.txt");
  IBD_Share s = three_members();
  for (int form = 0; form < 2; ++form) {
    testing::internal::CaptureStderr();
    int status = form == 0 ? s.OutputShareMatrix(order_of({0, 1, 2}), out) : s.OutputShareMatrix(out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(testutil::tells(err, {out, "could not be opened for writing"}));
  }
}
