// The .fam reader and family choice, the IBD segment and MATCH readers, and
// the PLINK map / PED and MATCH lines written for velmora.
#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <string>
#include <utility>
#include <vector>

#include "FamFile.h"
#include "IbdFile.h"
#include "LineReader.h"
#include "MatchFile.h"
#include "PlinkFiles.h"
#include "test_util.h"

namespace {

// The ASSERT macros return from the function they stand in, so this helper must be void, and a
// failure here ends the helper but not the test that called it. bgzf_close writes out the last
// data and the end-of-file block, so its result is checked as well.
void write_bgzf(const std::string& path, const std::string& text) {
  BGZF* f = bgzf_open(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(bgzf_write(f, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(bgzf_close(f), 0);
}

// Lines of every length up to a few times the reading chunk, with and
// without '\r', read the same from a plain, a bgzip and a gzip file; the
// last line counts without a line break.
TEST(LineReader, TheSameLinesFromPlainAndCompressedFiles) {
  testutil::TempDir dir;
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 80; ++i) {
    std::string line = std::to_string(i) + std::string(static_cast<size_t>((i * 7919) % 200000), 'a' + i % 26);
    if (i % 25 == 0) line.clear();
    lines.push_back(line);
    text += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  text += "last";
  lines.push_back("last");
  testutil::write_file(dir.file("plain.txt"), text);
  write_bgzf(dir.file("blocked.txt.gz"), text);
  testutil::write_file(dir.file("gzip.txt"), text);
  // gzip replaces gzip.txt by gzip.txt.gz, the name opened below. It is an ordinary gzip file with
  // no bgzip blocks, so the reader must not ask it for an end-of-file block.
  ASSERT_EQ(testutil::run("/usr/bin/gzip", {"-n", "gzip.txt"}, dir.path()).status, 0);
  for (const char* name : {"plain.txt", "blocked.txt.gz", "gzip.txt.gz"}) {
    LineReader in;
    ASSERT_TRUE(in.open(dir.file(name))) << name;
    std::string_view line;
    size_t k = 0;
    while (in.next(line)) {
      // Must stop the test rather than go on, since lines[k] is read next.
      ASSERT_LT(k, lines.size()) << name;
      ASSERT_EQ(line, lines[k]) << name << " line " << k + 1;
      EXPECT_EQ(in.line(), static_cast<long>(k + 1));
      ++k;
    }
    // next() returns false at the end of the file and on a failure alike; failed() tells the two
    // apart.
    EXPECT_FALSE(in.failed()) << name;
    EXPECT_EQ(k, lines.size()) << name;
  }
}

// A line past the bound (here one that never ends) stops the reading as a
// failure that names it, rather than taking memory without end; the IBD
// and MATCH readers say so.
TEST(LineReader, AnOverlongLineIsAFailure) {
  testutil::TempDir dir;
  // Ten bytes past the bound and no line break, so the reader cannot find an end within what it
  // may hold.
  const std::string endless(LineReader::kMaxLineBytes + 10, 'x');
  testutil::write_file(dir.file("one.ibd"), "a 1 b 2 1 100 200 1.5\n" + endless);
  LineReader in;
  ASSERT_TRUE(in.open(dir.file("one.ibd")));
  std::string_view line;
  EXPECT_TRUE(in.next(line));
  EXPECT_FALSE(in.next(line));
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.failure(), "line 2 is longer than 16 MiB (a text file with line breaks was expected)");
  std::string error;
  EXPECT_FALSE(read_ibd_file(dir.file("one.ibd"), [](const IbdSegment&) {}, error));
  // The IBD reader puts the kind of file and the path before the LineReader's own words, which
  // pass through unchanged.
  EXPECT_EQ(error, "IBD segment file " + dir.file("one.ibd") + ": " + in.failure());
  // A line of exactly the bound is still a line.
  testutil::write_file(dir.file("full.txt"), std::string(LineReader::kMaxLineBytes, 'y') + "\nz\n");
  // The same reader is opened again after its failure; open() has to clear that state, or failed()
  // at the end would still be true.
  ASSERT_TRUE(in.open(dir.file("full.txt")));
  ASSERT_TRUE(in.next(line));
  // The line break is not counted in the bound.
  EXPECT_EQ(line.size(), LineReader::kMaxLineBytes);
  ASSERT_TRUE(in.next(line));
  EXPECT_EQ(line, "z");
  EXPECT_FALSE(in.failed());
}

// A bgzip file must end with its end-of-file block; one cut at a block
// boundary unpacks cleanly, so only the missing block tells it apart.
// Files joined whole (an end-of-file block inside) read as one.
TEST(LineReader, ABgzipFileWithoutItsEndOfFileBlockIsAFailure) {
  testutil::TempDir dir;
  write_bgzf(dir.file("a.gz"), "a1\na2\n");
  write_bgzf(dir.file("b.gz"), "b1\nb2\n");
  const std::string a = testutil::read_file(dir.file("a.gz"));
  const std::string b = testutil::read_file(dir.file("b.gz"));
  // The end-of-file block is an empty bgzip block of fixed size at the very end, so dropping this
  // many bytes removes it and leaves the data blocks whole.
  const size_t eof_block = 28;
  // lines is the number handed out before the reading stops, failed whether that stop is a
  // failure. In joined_cut.gz the block that ended the first file is still there in the middle,
  // but it does not count as the end of the whole. A file of no bytes has no block either, yet
  // reads as empty without a failure.
  const struct {
    const char* name;
    std::string bytes;
    long lines;
    bool failed;
  } cases[] = {
      {"whole.gz", a, 2, false},
      {"joined.gz", a + b, 4, false},
      {"cut.gz", a.substr(0, a.size() - eof_block), 2, true},
      {"joined_cut.gz", a + b.substr(0, b.size() - eof_block), 4, true},
      {"empty", "", 0, false},
  };
  for (const auto& c : cases) {
    testutil::write_file(dir.file(c.name), c.bytes);
    LineReader in;
    ASSERT_TRUE(in.open(dir.file(c.name))) << c.name;
    std::string_view line;
    long n = 0;
    while (in.next(line)) ++n;
    // A cut file still hands out the lines it has, and the failure shows after the last of them. A
    // caller that acts on lines as they come must therefore ask failed() before it relies on the
    // result.
    EXPECT_EQ(n, c.lines) << c.name;
    EXPECT_EQ(in.failed(), c.failed) << c.name;
    if (c.failed) {
      EXPECT_EQ(in.failure(), "the file ends after line " + std::to_string(c.lines) +
                                  " without bgzip's end-of-file block: the file is cut short "
                                  "(copied or written incompletely?)");
    }
  }
}

TEST(FamFile, ReadsSixFieldRecordsAndSkipsBlankAndCommentLines) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("f.fam"),
                       "# cohort\nF1 dad 0 0 1 -9\r\n\nF1\tkid\tdad\tmum\t2\t1\nF2 x 0 0 0 0");
  std::vector<FamRecord> all;
  std::string error;
  ASSERT_TRUE(read_fam_file(dir.file("f.fam"), all, error)) << error;
  ASSERT_EQ(all.size(), 3u);
  // fam_line joins the fields with single blanks, so the tab-separated kid comes out in the same
  // form as dad, and the '\r' is gone from the phenotype.
  EXPECT_EQ(fam_line(all[0]), "F1 dad 0 0 1 -9");
  EXPECT_EQ(fam_line(all[1]), "F1 kid dad mum 2 1");
  EXPECT_EQ(all[1].line, 4);
  EXPECT_EQ(all[2].individual, "x");  // last line without a line break
}

// Each file breaks one rule: too few fields, too many, the same individual twice within a family,
// and the ID 0, which in a .fam file stands for an unknown parent and so cannot name a person.
TEST(FamFile, FaultsNameTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"F1 dad 0 0 1 -9\nF1 mum 0 0 2\n", "f.fam line 2: 5 fields; a .fam line has 6"},
      {"F1 dad 0 0 1 -9 extra\n", "f.fam line 1: more than 6 fields"},
      {"F1 dad 0 0 1 -9\nF1 dad 0 0 1 -9\n",
       "line 2: individual dad of family F1 is listed a second time"},
      {"F1 0 0 0 1 -9\n", "line 1: individual ID 0"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("f.fam"), c.text);
    std::vector<FamRecord> all;
    std::string error;
    EXPECT_FALSE(read_fam_file(dir.file("f.fam"), all, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// An empty family name means that none was asked for, which works while the file holds a single
// family. With more, the message lists them in the order they first appear.
TEST(FamFile, SelectsTheOnlyFamilyOrTheOneNamed) {
  auto rec = [](const char* fam, const char* ind) {
    FamRecord r;
    r.family = fam;
    r.individual = ind;
    return r;
  };
  const std::vector<FamRecord> one = {rec("F1", "a"), rec("F1", "b")};
  // F2 stands between the two members of F1, so the choice must go through the whole list and not
  // stop at the first other family; a and b keep their order.
  const std::vector<FamRecord> two = {rec("F1", "a"), rec("F2", "c"), rec("F1", "b")};
  const struct {
    const std::vector<FamRecord>* all;
    const char* family;
    std::vector<std::string> chosen;  // empty: an error
    const char* message;
  } cases[] = {
      {&one, "", {"a", "b"}, ""},
      {&one, "F1", {"a", "b"}, ""},
      {&two, "F1", {"a", "b"}, ""},
      {&two, "F2", {"c"}, ""},
      {&two, "", {}, "holds 2 families (F1, F2); pick one with --family ID"},
      {&two, "F3", {}, "has no individual of family F3"},
  };
  for (const auto& c : cases) {
    std::vector<FamRecord> out;
    std::string error;
    // The result is compared with whether the case names members, so an empty list stands for the
    // failure.
    const bool ok = select_family(*c.all, c.family, "f.fam", out, error);
    EXPECT_EQ(ok, !c.chosen.empty()) << c.family;
    std::vector<std::string> ids;
    for (const FamRecord& r : out) ids.push_back(r.individual);
    if (ok) {
      EXPECT_EQ(ids, c.chosen);
    } else {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

// A PED line's genotypes go on past the six fields: refused as a .fam,
// taken (the six fields only) where a reader wants the sexes.
TEST(FamFile, PedLinesWhereOnlyTheSixFieldsAreWanted) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("f.ped"), "F dad 0 0 1 -9 A G C C\nF kid dad 0 2 -9 A A C T\nF odd 0 0\n");
  std::vector<FamRecord> all;
  std::string error;
  EXPECT_FALSE(read_fam_file(dir.file("f.ped"), all, error));
  EXPECT_NE(error.find("line 1: more than 6 fields; a .fam line has 6"), std::string::npos) << error;
  EXPECT_FALSE(read_fam_file(dir.file("f.ped"), all, error, FamLines::FamOrPed));
  EXPECT_NE(error.find("line 3: 4 fields; a .fam or PED line begins with 6"), std::string::npos) << error;
  testutil::write_file(dir.file("f.ped"), "F dad 0 0 1 -9 A G C C\nF kid dad 0 2 -9 A A C T\n");
  ASSERT_TRUE(read_fam_file(dir.file("f.ped"), all, error, FamLines::FamOrPed)) << error;
  // The vector has been through two failed readings by now and must hold just the two records of
  // the new file.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].individual, "kid");
  EXPECT_EQ(all[1].sex, "2");
  EXPECT_EQ(all[1].phenotype, "-9");
}

// Pedigrees velmora can walk pass, in any shape (three generations, an
// uncle, half-sibs, unknown sexes); the faults are named with the members
// (famprep's process tests hold the whole table of them).
TEST(FamFile, CheckPedigreeTakesWhatCanBeAndNamesACycle) {
  // Returns a value, so it cannot use ASSERT, which returns nothing; EXPECT reports a bad file and
  // the records go on to the check. The path "f.fam" given to check_pedigree serves its messages,
  // as the file is gone by then.
  auto family = [](const std::string& text) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("f.fam"), text);
    std::vector<FamRecord> all;
    std::string error;
    EXPECT_TRUE(read_fam_file(dir.file("f.fam"), all, error)) << error;
    return all;
  };
  std::string error;
  // mum is a mother of unknown sex, and half has a single known parent; neither is a fault. dad
  // has children with mum and with other, and also half.
  EXPECT_TRUE(check_pedigree(family("F g1 0 0 1 0\nF g2 0 0 2 0\nF dad g1 g2 1 0\n"
                                    "F uncle g1 g2 0 0\nF mum 0 0 0 0\nF kid dad mum 2 0\n"
                                    "F half dad 0 1 0\nF other 0 0 2 0\nF kid2 dad other 1 0\n"),
                             "f.fam", error))
      << error;
  EXPECT_FALSE(check_pedigree(family("F a c 0 1 0\nF b a 0 1 0\nF c b 0 1 0\n"), "f.fam", error));
  EXPECT_TRUE(testutil::tells(error, {"f.fam", "cycle", "a (line 1)", "c (line 3)", "b (line 2)"}));
}

// Holds its own strings, so a test can look at the segments after the reader has finished with its
// lines.
struct Seg {
  std::string s1, s2, chr;
  int h1, h2;
  long first, last, line;
};

// Collects what the callback gets. It appends without clearing, so a test hands in an empty
// vector; the result and the error are those of read_ibd_file.
bool read_segments(const std::string& path, std::vector<Seg>& out, std::string& error) {
  return read_ibd_file(
      path,
      [&](const IbdSegment& s) {
        out.push_back({std::string(s.sample[0]), std::string(s.sample[1]),
                       std::string(s.chromosome), s.hap[0], s.hap[1], s.first, s.last, s.line});
      },
      error);
}

TEST(IbdFile, ReadsHapIbdAndRefinedIbdLinesPlainOrCompressed) {
  // hap-IBD: eight fields; Refined IBD: a LOD score before the cM length.
  const std::string text =
      "dad\t1\tkid\t1\t1\t1000\t5000\t4.5\n"
      "mum\t2\tkid\t2\tchr2\t200\t200\t12.1\t0.004\r\n";
  for (const char* name : {"seg.ibd", "seg.ibd.gz"}) {
    testutil::TempDir dir;
    const std::string path = dir.file(name);
    // "seg.ibd" has 7 characters, so the longer name, the one with .gz, gets the compressed file.
    if (std::string(name).size() > 7)
      write_bgzf(path, text);
    else
      testutil::write_file(path, text);
    std::vector<Seg> got;
    std::string error;
    ASSERT_TRUE(read_segments(path, got, error)) << error;
    ASSERT_EQ(got.size(), 2u) << name;
    EXPECT_EQ(got[0].s1, "dad");
    EXPECT_EQ(got[0].h1, 1);
    EXPECT_EQ(got[0].s2, "kid");
    EXPECT_EQ(got[0].chr, "1");
    EXPECT_EQ(got[0].first, 1000);
    EXPECT_EQ(got[0].last, 5000);
    EXPECT_EQ(got[1].h1, 2);
    EXPECT_EQ(got[1].h2, 2);
    EXPECT_EQ(got[1].chr, "chr2");
    // First and last are the same position here: a segment of one base is accepted. Its chromosome
    // stays "chr2" as written, not turned into a number.
    EXPECT_EQ(got[1].first, 200);
    // The second line has a ninth field and ends in "\r\n", and still counts as one ordinary line.
    EXPECT_EQ(got[1].line, 2);
  }
}

TEST(IbdFile, FaultsNameTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"dad\t1\tkid\t1\t1\t1000\t5000\n", "line 1: 7 fields"},
      {"dad\t1\tkid\t1\t1\t1000\t5000\t1\ndad\t0\tkid\t1\t1\t1\t2\t1\n",
       "line 2: haplotype '0' of sample dad is neither 1 nor 2"},
      {"dad\t1\tkid\t3\t1\t1\t2\t1\n", "haplotype '3' of sample kid"},
      {"dad\t1\tkid\t1\t1\t1e3\t5000\t1\n", "positions '1e3' and '5000' are not positive whole"},
      {"dad\t1\tkid\t1\t1\t5000\t1000\t1\n", "the segment ends (1000) before it starts (5000)"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("s.ibd"), c.text);
    std::vector<Seg> got;
    std::string error;
    EXPECT_FALSE(read_segments(dir.file("s.ibd"), got, error)) << c.text;
    // The full path is in the message along with the line, so a user with several files can tell
    // which is at fault.
    EXPECT_NE(error.find(dir.file("s.ibd")), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::vector<Seg> got;
  std::string error;
  EXPECT_FALSE(read_segments("/nonexistent/s.ibd", got, error));
  EXPECT_NE(error.find("/nonexistent/s.ibd could not be opened"), std::string::npos) << error;
}

// Nine fields are enough: two for each person, the chromosome, two positions and two SNP names.
// The second line has just these, and what follows them on the first is not asked for. The
// suffixes .0 and .1 stay on the IDs; haplotype_stem takes them off.
TEST(MatchFile, ReadsGermlineLinesAndReportsShortOnes) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.match"),
                       "F1 dad.0\tF1 kid.1\t1\t100 900\trs1 rs9\t9\t0.80\tMB\t0\t0\t0\n"
                       "F1 dad\tF1 mum\t2\t5 6\trs5 rs6\n");
  std::vector<std::string> seen;
  std::string error;
  ASSERT_TRUE(read_match_file(
      dir.file("m.match"),
      [&](const MatchRecord& r) {
        seen.push_back(std::string(r.individual[0]) + "," + std::string(r.individual[1]) + "," +
                       std::string(r.chromosome) + "," + std::to_string(r.first_bp) + "," +
                       std::to_string(r.last_bp) + "," + std::string(r.first_snp) + "," +
                       std::string(r.last_snp) + "," + std::to_string(r.line));
      },
      error))
      << error;
  EXPECT_EQ(seen, (std::vector<std::string>{"dad.0,kid.1,1,100,900,rs1,rs9,1",
                                            "dad,mum,2,5,6,rs5,rs6,2"}));
  // Without the last SNP name the line has 8 fields, which read_match_file refuses. MatchReader,
  // below, hands out such lines and leaves the judgement to its caller.
  testutil::write_file(dir.file("short.match"), "F1 dad\tF1 mum\t2\t5 6\trs5\n");
  EXPECT_FALSE(read_match_file(
      dir.file("short.match"), [](const MatchRecord&) {}, error));
  EXPECT_NE(error.find("short.match line 1: 8 fields"), std::string::npos) << error;
}

// MatchReader gives the text and the number of fields found, and refuses nothing. The count stops
// at 9: the first line has 12 words and still reports 9. A '#' begins a family name here and not a
// comment.
TEST(MatchFile, ReaderHandsOutEveryLineWithItsFields) {
  testutil::TempDir dir;
  // CRLF ends, a blank line, a short line and a last line without a break.
  const std::string text =
      "F1 dad F1 kid 1 100 900 rs1 rs9 9 0.80 MB\r\n"
      "\n"
      "F1 dad F1 mum 2\r\n"
      "#F x #F y 3 a b rs3 rs4";
  for (const char* name : {"m.match", "m.match.gz"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    if (std::string(name) == "m.match")
      testutil::write_file(path, text);
    else
      write_bgzf(path, text);
    MatchReader in;
    ASSERT_TRUE(in.open(path));
    std::vector<std::string> seen;
    MatchRecord r;
    int fields = -1;
    while (in.next(r, fields))
      seen.push_back(std::to_string(r.line) + ":" + std::to_string(fields) + ":" +
                     std::string(r.family[0]) + "," + std::string(r.individual[1]) + "," +
                     std::string(r.chromosome) + "," + std::string(r.bp_text[0]) + "," +
                     std::string(r.bp_text[1]) + "," + std::string(r.last_snp) + "," +
                     std::to_string(r.first_bp));
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(seen, (std::vector<std::string>{"1:9:F1,kid,1,100,900,rs9,0", "3:5:F1,mum,2,,,,0",
                                              "4:9:#F,y,3,a,b,rs4,0"}));
  }
}

// Opening fails both times; quiet decides whether a message goes to stderr.
TEST(MatchFile, QuietOpenLeavesTheMessageToTheCaller) {
  for (bool quiet : {true, false}) {
    MatchReader in;
    // The capture must begin before open() and be fetched in the same pass, as googletest allows
    // one capture of a stream at a time.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(in.open("/nonexistent/m.match", quiet));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.empty(), quiet) << err;
  }
}

// Just a final ".0" or ".1" is taken off, so "a.b.1" keeps its inner dot. An empty result means
// that the ID names no haplotype, which also holds for ".0", where nothing would remain.
TEST(MatchFile, HaplotypeStem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dad.0", "dad"}, {"dad.1", "dad"}, {"a.b.1", "a.b"}, {"x.0", "x"},
      {"dad.2", ""},    {"dad", ""},      {".0", ""},       {"dad0", ""},
  };
  for (const auto& [id, stem] : cases) EXPECT_EQ(haplotype_stem(id), stem) << id;
}

TEST(MatchFile, WritesTheLayoutVelmoraReads) {
  MatchLine m;
  m.family[0] = "F1";
  m.individual[0] = "dad";
  m.family[1] = "F1";
  m.individual[1] = "kid";
  m.chromosome = 3;
  m.first_bp = 1200;
  m.last_bp = 2501200;
  m.first_snp = "rs1";
  m.last_snp = "3:2501200";
  m.snps = 17;
  // The span 2501200 - 1200 is 2500000 bases, 2.5 in the unit MB that a new MatchLine has; it is
  // written with two decimals as 2.50.
  m.length = 2.5;
  std::string out;
  append_match_line(m, out);
  // Fields 2, 4, 8 and 9 (blank or tab separated) are what velmora takes.
  EXPECT_EQ(out, "F1 dad\tF1 kid\t3\t1200 2501200\trs1 3:2501200\t17\t2.50\tMB\t0\t0\t0\n");
  // A writer that rounds the length its own way gives its text, which
  // stands as it is (m.length is not read).
  m.unit = "cM";
  // append_match_line adds to the string, so without this the first line would stand before the
  // second.
  out.clear();
  append_match_line(m, "0.13", out);
  EXPECT_EQ(out, "F1 dad\tF1 kid\t3\t1200 2501200\trs1 3:2501200\t17\t0.13\tcM\t0\t0\t0\n");
}

// The two strings hold the first and the second allele of each marker, one letter per marker.
// "AC0" and "GC0" pair up as A G, C C and 0 0, with 0 for a missing allele.
TEST(PlinkFiles, LinesWithAGeneticPositionAndAllelesGivenByLetter) {
  FamRecord kid{"fam1", "child1", "father", "mother", "2", "-9", 0};
  std::string map, ped;
  // The genetic position is handed over as text and written as it is, so its zeros at the end
  // stay.
  append_plink_map_line(7, "rs12", "0.104000", 104000, map);
  append_ped_line(kid, "AC0", "GC0", ped);
  EXPECT_EQ(map, "7\trs12\t0.104000\t104000\n");
  EXPECT_EQ(ped, "fam1 child1 father mother 2 -9 A G C C 0 0\n");
}

TEST(PlinkFiles, MapAndPhasedPedOfAChromosome) {
  PhasedChromosome c;
  c.number = 4;
  c.pos = {100, 250};
  c.id = {"rs7", "4:250"};
  c.ref = {'A', 'C'};
  c.alt = {'G', 'T'};
  // Two haplotypes in a row belong to each member, in the order of members: 0 and 1 to dad, 2 and
  // 3 to kid. Inside a haplotype there is one entry per marker, 0 for ref and 1 for alt. At the
  // second marker dad has 1 and 1, so T T, and kid has 0 and 1, so C T. A missing allele is
  // written as 0.
  c.hap = {{0, 1}, {1, 1}, {kMissingAllele, 0}, {kMissingAllele, 1}};
  std::vector<FamRecord> members(2);
  members[0].family = "F";
  members[0].individual = "dad";
  members[0].father = members[0].mother = "0";
  members[0].sex = "1";
  members[0].phenotype = "-9";
  // Copied so that kid shares the family, sex and phenotype; the ID and the parents are then set.
  members[1] = members[0];
  members[1].individual = "kid";
  members[1].father = "dad";
  members[1].mother = "mum";
  std::string map, ped;
  append_plink_map(c, map);
  append_phased_ped(c, members, ped);
  EXPECT_EQ(map, "4\trs7\t0\t100\n4\t4:250\t0\t250\n");
  EXPECT_EQ(ped,
            "F dad 0 0 1 -9 A G T T\n"
            "F kid dad mum 1 -9 0 0 C T\n");
}

}  // namespace

// The return value is the number of words, and the caller judges it: 3 or 4 make a record. The
// position is the last word in both forms, so it is the third word without a genetic position and
// the fourth with one.
TEST(PlinkFiles, MapLinesReadBack) {
  struct Case {
    std::string line;
    int words;
    std::string fields;  // chromosome,name,position when read
  };
  const std::vector<Case> cases = {
      {"4\trs7\t0\t100", 4, "4,rs7,100"},
      {"4 rs7 100\r", 3, "4,rs7,100"},  // no genetic position
      {"  ", 0, ""},
      {"4 rs7", 2, ""},
      {"4 rs7 0 100 x y", 6, ""},  // every word counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PlinkMapRecord m;
    EXPECT_EQ(split_plink_map_line(c.line, m), c.words);
    // For other word counts the test asks nothing of the record, so a caller should look at the
    // count before the fields.
    if (!c.fields.empty()) {
      EXPECT_EQ(std::string(m.chromosome) + "," + std::string(m.name) + "," +
                    std::string(m.position),
                c.fields);
    }
  }
}

TEST(PlinkFiles, PedLinesReadBack) {
  // What append_phased_ped writes reads back as its haplotypes.
  const std::string line = "F kid dad mum 1 -9 A G T T";
  PedRecord r;
  // The result counts the leading fields found, 6 when the line is complete. What follows them is
  // left unsplit in r.alleles for split_ped_alleles.
  ASSERT_EQ(split_ped_line(line, r), 6);
  EXPECT_EQ(std::string(r.family) + "," + std::string(r.individual) + "," + std::string(r.father) +
                "," + std::string(r.mother),
            "F,kid,dad,mum");
  std::string first, second;
  size_t wide = 0;
  std::string_view wide_allele;
  // For 2 markers, A G T T goes alternately to the two strings: first gets A and T, second gets G
  // and T. The return value is the number of alleles found, which should be twice the number of
  // markers.
  EXPECT_EQ(split_ped_alleles(r.alleles, 2, first, second, wide, wide_allele), 4u);
  EXPECT_EQ(first, "AT");
  EXPECT_EQ(second, "GT");
  // wide is the 0-based place of an allele longer than one character. When there is none it is
  // twice the number of markers, one past the last place, here 4.
  EXPECT_EQ(wide, 4u) << "no allele of more than one character";
  EXPECT_EQ(split_ped_line("F kid dad mum 1", r), 5);

  struct Case {
    std::string alleles;
    size_t count;
    std::string first, second;
    size_t wide;
    std::string wide_allele;
  };
  // The strings are always as long as the number of markers, and places without an allele hold a
  // blank, as in "G " when the fourth is lacking. Alleles beyond the markers raise the count, 6
  // here, but are not stored, and wide stays at 4. GG is the second allele, so wide is 1.
  const std::vector<Case> cases = {
      {" A\t\tG  T \r", 3, "AT", "G ", 4, ""},       // any whitespace; one short
      {" A G T T C C", 6, "AT", "GT", 4, ""},          // all counted, two used
      {" A GG T T", 4, "AT", "GT", 1, "GG"},           // first letter kept
      {"", 0, "  ", "  ", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alleles);
    // The output strings and wide are used again from case to case, so each call must set them
    // afresh; the empty line at the end would otherwise show the letters of the case before it.
    EXPECT_EQ(split_ped_alleles(c.alleles, 2, first, second, wide, wide_allele), c.count);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(std::string(wide_allele), c.wide_allele);
  }
}
