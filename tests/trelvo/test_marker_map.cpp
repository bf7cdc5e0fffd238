// The platform marker map: which records are kept, their marker indices,
// positions and frequencies, the chromosome ranges and the name lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkerMapView.h"
#include "test_util.h"

namespace {

// The result of one read: the status readMAPFile returned and everything it wrote to stderr
// meanwhile, so that one run can be checked for both.
struct Loaded {
  int status;
  std::string err;
};

// Writes the text to map.pfb in the test's directory and reads it into the caller's view, which
// the test then inspects. Settings such as AllNames and MapThreads have to be set before this
// call. The file name is fixed because tests rebuild the expected warnings from
// dir.file("map.pfb").
Loaded load_map(MarkerMapView& in, const std::string& text, testutil::TempDir& dir) {
  const std::string path = dir.file("map.pfb");
  testutil::write_file(path, text);
  in.InitialIntensity();
  // Capture starts only after InitialIntensity, so err holds nothing but the output of the read
  // itself.
  testing::internal::CaptureStderr();
  int status = in.readMAPFile(path);
  return {status, testing::internal::GetCapturedStderr()};
}

// Gives the chromosome of a marker name, 0 when the name is not kept, and sets index to the
// marker's place within that chromosome. The name goes over as pointer and length, so it needs no
// terminating zero.
int lookup(const MarkerMapView& in, std::string_view name, int& index) {
  return in.FindMarker(name.data(), name.size(), index);
}

TEST(MarkerMap, InitialIntensityNamesTheChromosomes) {
  MarkerMapView in;
  EXPECT_EQ(in.InitialIntensity(), 0);
  ASSERT_EQ(in.ChrName.size(), 24);
  EXPECT_EQ(in.ChrName[0], "");
  EXPECT_EQ(in.ChrName[1], "1");
  EXPECT_EQ(in.ChrName[22], "22");
  EXPECT_EQ(in.ChrName[23], "X");
  // One fewer than ChrName: slot 0 is a blank that lets the chromosome number serve as the index,
  // and it gets no ID.
  EXPECT_EQ(in.ChrNameToID.size(), 23u);
  EXPECT_EQ(in.ChrNameToID.at("22"), 22);
  EXPECT_EQ(in.ChrNameToID.at("X"), 23);
}

TEST(MarkerMap, KeepsOnlyProbesOfChromosomes1To22AndX) {
  testutil::TempDir dir;
  MarkerMapView in;
  // The last record has no line break after it and still counts.
  const std::string text =
      "Name\tChr\tPosition\tPFB\n"
      "rs123 1 1000 0.25\n"
      "kgp555 1 1100 0.5\n"
      "RS124 1 1200 0.5\n"
      "rs125 X 1300 0.5\n"
      "rs126 01 1400 0.5\n"
      "rs127 chr1 1500 0.5\n"
      "rs128 23 1600 0.5\n"
      "cnvi0001 2 500 2\n"
      "rs129 1 12abc 0.1\n"
      "rs130 1 1700 NA\n"
      "rs131 1 1800\n"
      "\n"
      "rs132\t2\t600\t0.75\r\n"
      "rs133 1 xyz 1e-1";
  Loaded r = load_map(in, text, dir);
  EXPECT_EQ(r.status, 0);
  // The warnings name the file, how many records, why and the first line;
  // the per-chromosome counts after them are the fixed report.
  const std::string map = dir.file("map.pfb");
  EXPECT_TRUE(testutil::tells(r.err, {map, "1 line", "fewer than four fields", "line 12",  //
                                      map, "1 marker", "1 to 22 and X (01)", "not used",  //
                                      map, "2 marker", "neither rs nor cn", "-allnames",  //
                                      map, "2 record", "position", "line 10", "12abc",    //
                                      map, "1 record", "B allele frequency", "line 11"}));
  // X's count is not among them: it is told only where X is called.
  const std::string counts = "\nChromosome 1\t2 SNPs\t \nChromosome 2\t2 SNPs\t ";
  EXPECT_TRUE(testutil::ends_with(r.err, counts)) << r.err;

  ASSERT_EQ(in.ChrMarkerNum.size(), 24);
  EXPECT_EQ(in.ChrMarkerNum[1], 2);
  EXPECT_EQ(in.ChrMarkerNum[2], 2);
  EXPECT_EQ(in.ChrMarkerNum[3], 0);
  // X and 23 are chromosome X, after the autosomes in global order.
  EXPECT_EQ(in.ChrMarkerNum[23], 2);
  // Two markers each on chromosomes 1 and 2 put X at global indices 4 and 5, so the entry after
  // it, 24, is the end of the whole map.
  EXPECT_EQ(in.ChrStart[23], 4);
  EXPECT_EQ(in.ChrStart[24], 6);
  int x_index = -1;
  // Given as 23 in the map, rs128 joins rs125, given as X, and follows it because 1600 lies after
  // 1300.
  EXPECT_EQ(lookup(in, "rs128", x_index), 23);
  EXPECT_EQ(x_index, 1);

  // chr1 counts as chromosome 1.
  const std::vector<std::string> names1 = {"rs123", "rs127"};
  const std::vector<int> pos1 = {1000, 1500};
  const std::vector<double> pfb1 = {0.25, 0.5};
  // The frequencies are exactly as many as the markers, unlike the names and positions, which are
  // padded; loops over a chromosome can't take their bound from the padded ones.
  ASSERT_EQ(in.MarkerPfb[1].size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(in.MarkerName[1][i], names1[i]);
    EXPECT_EQ(in.MarkerPos[1][i], pos1[i]);
    EXPECT_DOUBLE_EQ(in.MarkerPfb[1][i], pfb1[i]);
    int index = -1;
    EXPECT_EQ(lookup(in, names1[i], index), 1);
    EXPECT_EQ(index, i);
  }
  ASSERT_EQ(in.MarkerPfb[2].size(), 2);
  EXPECT_EQ(in.MarkerName[2][0], "cnvi0001");
  EXPECT_EQ(in.MarkerPos[2][0], 500);
  EXPECT_DOUBLE_EQ(in.MarkerPfb[2][0], 2);
  EXPECT_EQ(in.MarkerName[2][1], "rs132");
  // This record is split by tabs and ends in a carriage return, neither of which may spoil the
  // last field.
  EXPECT_DOUBLE_EQ(in.MarkerPfb[2][1], 0.75);

  for (const char* skipped : {"kgp555", "RS124", "rs126", "rs129", "rs130", "rs131", "rs133"}) {
    EXPECT_EQ(in.MarkerGlobal.count(skipped), 0u) << skipped;
    int index = -1;
    EXPECT_EQ(lookup(in, skipped, index), 0) << skipped;
  }

  // Room for 100000 markers per chromosome, the unused part blank.
  EXPECT_EQ(in.MarkerName[1].size(), 100000);
  EXPECT_EQ(in.MarkerPos[5].size(), 100000);
  EXPECT_EQ(in.MarkerName[1][2], "");
  EXPECT_EQ(in.MarkerPos[1][2], 0);
  EXPECT_EQ(in.MarkerPfb[5].size(), 0);

  // Entry c counts the markers on the chromosomes before c, so chromosome c covers ChrStart[c] up
  // to but not including ChrStart[c + 1]. Chromosome 2 runs from 2 to 4; an empty one such as 3
  // starts and ends at 4.
  const std::vector<int> start = {0, 0, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                  4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6};
  ASSERT_EQ(in.ChrStart.size(), 25);
  for (int c = 0; c < 25; ++c) EXPECT_EQ(in.ChrStart[c], start[c]) << c;
}

TEST(MarkerMap, AllNamesKeepsEveryMarkerName) {
  testutil::TempDir dir;
  MarkerMapView in;
  in.AllNames = true;
  Loaded r = load_map(in, "rs1 1 100 0.5\nkgp2 1 200 0.5\nGSA-rs3 1 300 0.5\n1:400-A-G 1 400 0.5\nRS5 1 500 0.5\n", dir);
  ASSERT_EQ(r.status, 0);
  // Names like kgp2 and RS5 now pass without a prefix warning, so only the count report is left.
  EXPECT_EQ(r.err, "\nChromosome 1\t5 SNPs\t ");
  ASSERT_EQ(in.ChrMarkerNum[1], 5);
  EXPECT_EQ(in.MarkerName[1][3], "1:400-A-G");
  int index = -1;
  EXPECT_EQ(lookup(in, "kgp2", index), 1);
  EXPECT_EQ(index, 1);
}

TEST(MarkerMap, EachChromosomeIsSortedByPositionStably) {
  struct Case {
    const char* label;
    std::string map;
    std::vector<std::string> order1;  // names of chromosome 1 by marker index
    std::string note;                 // "" when the map was in order
  };
  // In the last case rs2 and rs3 share position 100 and stay in file order ahead of rs1 at 300.
  // Chromosome 2 is out of order too, 50 before 10, which makes the note say 2.
  const std::vector<Case> cases = {
      {"sorted map keeps file order", "rs1 1 100 0.5\nrs2 1 100 0.5\nrs3 1 300 0.5\nrs4 2 50 0.5\n",
       {"rs1", "rs2", "rs3"}, ""},
      {"unsorted chromosome", "rs1 1 300 0.5\nrs2 1 100 0.5\nrs3 1 200 0.5\nrs4 2 50 0.5\n",
       {"rs2", "rs3", "rs1"}, "the markers of 1 chromosome(s) were not in position order"},
      {"equal positions keep file order", "rs1 1 300 0.5\nrs2 1 100 0.5\nrs3 1 100 0.5\nrs4 2 50 0.5\nrs5 2 10 0.5\n",
       {"rs2", "rs3", "rs1"}, "the markers of 2 chromosome(s) were not in position order"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    MarkerMapView in;
    Loaded r = load_map(in, c.map, dir);
    ASSERT_EQ(r.status, 0) << c.label;
    ASSERT_EQ(in.ChrMarkerNum[1], static_cast<int>(c.order1.size())) << c.label;
    for (size_t i = 0; i < c.order1.size(); ++i) {
      EXPECT_EQ(in.MarkerName[1][i], c.order1[i]) << c.label;
      // The lookup has to give the index after sorting: rs1 of the second case comes first in the
      // file but is found at 2.
      int index = -1;
      EXPECT_EQ(lookup(in, c.order1[i], index), 1) << c.label;
      EXPECT_EQ(index, static_cast<int>(i)) << c.label;
      if (i > 0) {
        EXPECT_LE(in.MarkerPos[1][i - 1], in.MarkerPos[1][i]) << c.label;
      }
    }
    // Warnings carry the words "MAP file" and the count report does not, so their absence shows
    // that no warning was given.
    if (c.note.empty())
      EXPECT_EQ(r.err.find("MAP file"), std::string::npos) << c.label << r.err;
    else
      EXPECT_NE(r.err.find(c.note), std::string::npos) << c.label << r.err;
  }
}

// Records are taken line by line: the short rs1 line must not borrow fields from the next one, and
// the extra words after rs2 must not be read as a new record.
TEST(MarkerMap, MalformedLinesNeverPutLaterRecordsOutOfStep) {
  testutil::TempDir dir;
  MarkerMapView in;
  const std::string text =
      "Name Chr Position PFB Extra Columns\n"
      "rs1 1\n"
      "rs2 1 200 0.2 trailing words\n"
      "rs3 1 300 abc\n"
      "rs4 1 400 0.4\n";
  Loaded r = load_map(in, text, dir);
  ASSERT_EQ(r.status, 0);
  // rs1 and rs3 are dropped without leaving gaps, so rs4 gets index 1.
  ASSERT_EQ(in.ChrMarkerNum[1], 2);
  EXPECT_EQ(in.MarkerName[1][0], "rs2");
  EXPECT_EQ(in.MarkerName[1][1], "rs4");
  EXPECT_EQ(in.MarkerPos[1][1], 400);
}

// Last means last in the file, not in global order: rs1 at 300 on chromosome 1 wins over rs1 on
// chromosome 2, although the latter has the higher global index. The earlier records still count
// as markers; they only lose the name.
TEST(MarkerMap, ANameGivenTwiceKeepsItsLastRecord) {
  // The name table is filled on a thread of its own when the map may use
  // more than one: the same table either way.
  for (int threads : {1, 2}) {
    testutil::TempDir dir;
    MarkerMapView in;
    in.MapThreads = threads;
    Loaded r = load_map(in, "rs1 1 100 0.1\nrs2 1 200 0.2\nrs1 2 50 0.3\nrs1 1 300 0.4\n", dir);
    ASSERT_EQ(r.status, 0) << threads;
    EXPECT_EQ(in.ChrMarkerNum[1], 3) << threads;
    EXPECT_EQ(in.ChrMarkerNum[2], 1) << threads;
    int index = -1;
    EXPECT_EQ(lookup(in, "rs1", index), 1) << threads;
    EXPECT_EQ(index, 2) << threads;
    EXPECT_EQ(lookup(in, "rs2", index), 1) << threads;
    EXPECT_EQ(index, 1) << threads;
    // Neither the beginning of a known name nor a longer one that starts with it may match.
    EXPECT_EQ(lookup(in, "rs", index), 0) << threads;
    EXPECT_EQ(lookup(in, "rs12", index), 0) << threads;
    // Only the last record of rs1 holds the name.
    const std::vector<int> held = {0, 1, 1, 0};  // chr1: rs1@100, rs2, rs1@300; chr2: rs1@50
    ASSERT_EQ(in.NameHeld.size(), 4) << threads;
    for (int g = 0; g < 4; ++g) EXPECT_EQ(in.NameHeld[g], held[static_cast<size_t>(g)]) << threads << " " << g;
  }
}

// The room for 100000 markers is a least size, not a limit: the name table grows to the full
// count.
TEST(MarkerMap, AChromosomeMayHoldMoreThan100000Markers) {
  testutil::TempDir dir;
  MarkerMapView in;
  const int count = 100005;
  std::string text;
  // Positions rise with i, so no order warning mixes into the report, and the last position equals
  // count.
  for (int i = 0; i < count; ++i) text += "rs" + std::to_string(i) + " 3 " + std::to_string(i + 1) + " 0.5\n";
  text += "cn9 4 10 2\n";
  Loaded r = load_map(in, text, dir);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\nChromosome 3\t100005 SNPs\t \nChromosome 4\t1 SNPs\t ");
  EXPECT_EQ(in.ChrMarkerNum[3], count);
  EXPECT_EQ(in.MarkerName[3].size(), count);
  EXPECT_EQ(in.MarkerName[3][count - 1], "rs100004");
  EXPECT_EQ(in.MarkerPos[3][count - 1], count);
  EXPECT_EQ(in.ChrStart[4], count);
  EXPECT_EQ(in.ChrStart[23], count + 1);
  // Every kept name is found at its own chromosome and index.
  for (int i = 0; i < count; ++i) {
    int index = -1;
    ASSERT_EQ(lookup(in, in.MarkerName[3][i], index), 3) << i;
    ASSERT_EQ(index, i);
  }
  int index = -1;
  EXPECT_EQ(lookup(in, "cn9", index), 4);
  EXPECT_EQ(index, 0);
}

// The file is never written, so load_map can't be used here. A failed open returns 1 and leaves
// the tables empty, even the padded ones, which are sized only by a successful read.
TEST(MarkerMap, AnUnreadableMapChangesNothing) {
  testutil::TempDir dir;
  MarkerMapView in;
  in.InitialIntensity();
  testing::internal::CaptureStderr();
  const std::string path = dir.file("missing.pfb");
  EXPECT_EQ(in.readMAPFile(path), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "MAP file " + path + " could not be opened\n");
  EXPECT_EQ(in.ChrMarkerNum.size(), 0);
  EXPECT_EQ(in.ChrStart.size(), 0);
  EXPECT_EQ(in.MarkerName[1].size(), 0);
}

// A map with only a header is no error, unlike a missing file: the status is 0 and ChrStart is
// still filled, with zeros.
TEST(MarkerMap, AnEmptyMapKeepsNothingAndSaysNothing) {
  testutil::TempDir dir;
  MarkerMapView in;
  Loaded r = load_map(in, "Name Chr Position PFB\n", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(in.ChrStart[23], 0);
  int index;
  EXPECT_EQ(lookup(in, "rs1", index), 0);
}

TEST(MarkerMap, FrequenciesOutside0To1AreKeptAndNamed) {
  struct Case {
    const char* pfb;
    double stored;
    bool named;
  };
  const Case cases[] = {
      {"0", 0, false},    {"1", 1, false},   {"0.5", 0.5, false}, {"2", 2, false},
      {"1.5", 1.5, false}, {"-3", -3, true},  {"1.2", 1.2, true},  {"-0.001", -0.001, true},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    MarkerMapView in;
    Loaded r = load_map(in, std::string("rs1 1 100 0.3\nrs2 1 200 ") + c.pfb + "\n", dir);
    ASSERT_EQ(r.status, 0) << c.pfb;
    ASSERT_EQ(in.ChrMarkerNum[1], 2) << c.pfb;  // the marker keeps its place
    EXPECT_EQ(in.MarkerPfb[1][1], c.stored) << c.pfb;
    // The warning quotes the frequency as it is written in the map, so the expected text is built
    // from the string, not from the stored number.
    const std::string message = "MAP file " + dir.file("map.pfb") + ", line 2: population B allele frequency " +
                                c.pfb + " of rs2 lies outside 0..1";
    if (c.named)
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.find("MAP file"), std::string::npos) << r.err;
  }
}

}  // namespace
