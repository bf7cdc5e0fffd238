// Readers of velmora: map, PED (both forms), MATCH and family files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IBD_Share.h"
#include "share_fields.h"
#include "test_util.h"

using testutil::TempDir;
using testutil::write_file;
using share_fields::Column;
using share_fields::Ind;
using share_fields::Match;

namespace {

// n markers on chromosome 7: rs1 .. rsn at positions 1000, 2000, ...
std::string map_text(int n) {
  // The genetic position column is fixed at 0. Names count from 1 while the reader's indices count
  // from 0, so rs300 sits at index 299 in the checks below.
  std::string text;
  for (int k = 1; k <= n; ++k)
    text += "7\trs" + std::to_string(k) + "\t0\t" + std::to_string(1000 * k) + "\n";
  return text;
}

// One PED line whose first haplotype is h0 and second h1 (one character per
// marker), alleles separated by single blanks.
std::string ped_line(const std::string& fam, const std::string& id, const std::string& father,
                     const std::string& mother, const std::string& h0, const std::string& h1) {
  // Six fields come before the alleles, the last two fixed at 1. That is the number of leading
  // fields the PED reader asks for before it counts alleles.
  std::string line = fam + "\t" + id + "\t" + father + "\t" + mother + "\t1\t1";
  // The length of h0 alone drives the loop, so h1 must be at least as long. The alleles are
  // interleaved marker by marker: h0 "AC" with h1 "GT" gives " A G C T".
  for (size_t m = 0; m < h0.size(); ++m) {
    line += ' ';
    line += h0[m];
    line += ' ';
    line += h1[m];
  }
  return line + "\n";
}

// Returns what step wrote to stderr. GoogleTest allows one stderr capture at a time, so a step
// must not call run_stderr itself. An ASSERT inside a step would leave just the lambda, not the
// test, which is why the steps use EXPECT.
std::string run_stderr(const std::function<void()>& step) {
  testing::internal::CaptureStderr();
  step();
  return testing::internal::GetCapturedStderr();
}

}  // namespace

// Five spellings of the same 300 markers must give the same names, positions and index, so the
// expected values stand in the loop and not in the cases.
TEST(ReadMapFile, MarkersNamesPositionsAndSummary) {
  TempDir dir;
  const int n = 300;
  struct Case {
    const char* name;
    std::string text;
    int expected;
  };
  std::string no_break = map_text(n);
  no_break.pop_back();
  // Each line break becomes CR LF. A reader that left the CR on the last field would store
  // "300000\r" and fail the position check.
  std::string crlf;
  for (char c : map_text(n)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // A PLINK map has the genetic position as its third column or leaves it
  // out; the base position is the last column either way.
  std::string three;
  for (int k = 1; k <= n; ++k) three += "7 rs" + std::to_string(k) + " " + std::to_string(1000 * k) + "\n";
  // In the mixed case the first 299 lines have four columns and marker 300 has three. The blank
  // line after it must count neither as a marker nor as a faulty line.
  const std::vector<Case> cases = {
      {"with final line break", map_text(n), n},
      {"without final line break", no_break, n},
      {"CR LF line ends", crlf, n},
      {"three columns", three, n},
      {"three and four columns mixed", map_text(n - 1) + "7 rs300 300000\n\n", n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("map.txt"), c.text);
    IBD_Share s;
    std::string err = run_stderr([&] { EXPECT_EQ(s.readMAPFile(dir.file("map.txt")), 0); });
    // Compared as a whole, not searched, so a warning about a well-formed line would fail the test
    // too.
    EXPECT_EQ(err, "\n300 SNPs\t ");
    // The sizes are asserted first because the checks below index element 299 directly.
    ASSERT_EQ(s.SNPNum, c.expected);
    ASSERT_EQ(s.SNPName.size(), 300u);
    ASSERT_EQ(s.SNPPos.size(), 300u);
    EXPECT_EQ(s.Chr, "7");
    EXPECT_EQ(s.SNPName[0], "rs1");
    EXPECT_EQ(s.SNPName[299], "rs300");
    EXPECT_EQ(s.SNPPos[299], "300000");
    EXPECT_EQ(s.SNPIndex.at("rs300"), 299);
    EXPECT_EQ(s.SNPIndex.at("rs1"), 0);
  }
}

// The marker list and the name index treat a repeated name differently. rsA stands at markers 0
// and 2: both stay in SNPName, but SNPIndex has one entry for it, holding 2. That leaves three
// markers and two index entries.
TEST(ReadMapFile, RepeatedNameKeepsLaterIndexAndIncompleteTailIsDropped) {
  TempDir dir;
  write_file(dir.file("map.txt"), "3 rsA 0 10\n3 rsB 0 20\n3 rsA 0 30\n3 rsC");
  IBD_Share s;
  std::string err = run_stderr([&] { s.readMAPFile(dir.file("map.txt")); });
  EXPECT_EQ(s.SNPNum, 3);
  EXPECT_EQ(s.SNPName, (std::vector<std::string>{"rsA", "rsB", "rsA"}));
  EXPECT_EQ(s.SNPIndex.at("rsA"), 2);
  EXPECT_EQ(s.SNPIndex.size(), 2u);
  EXPECT_NE(err.find("line 4: 2 fields; a map line holds the chromosome, the SNP name, optionally "
                     "the genetic position, and the base position; line skipped"),
            std::string::npos)
      << err;
  // The skipped tail is counted in InputErrors, while the summary still gives the three markers
  // that were read.
  EXPECT_EQ(s.InputErrors, 1);
  EXPECT_NE(err.find("\n3 SNPs\t "), std::string::npos);
}

// A line with too few or too many fields is dropped whole, and the reader goes on with the next.
// In the five-column case rs1 is refused and rs2 is still read, so a fault does not end the file.
TEST(ReadMapFile, LinesOfOtherLengthsAreErrorsNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    std::string message;
  };
  const std::vector<Case> cases = {
      // Read as a stream of words this would give rs2 and rs3; a line is one
      // marker, so both lines are refused.
      {"two markers on one line", "7 rs1 0 1000\n7 rs2 0 2000 7 rs3\n0 3000\n", {"rs1"},
       "line 2: 6 fields"},
      {"a marker over two lines", "7 rs1 0 1000\n7 rs2\n0 2000\n", {"rs1"}, "line 2: 2 fields"},
      {"five columns", "7 rs1 0 1000 A\n7 rs2 0 2000\n", {"rs2"}, "line 1: 5 fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("map.txt"), c.text);
    IBD_Share s;
    // The status stays 0 although lines were refused. A caller learns of them from InputErrors,
    // not from the return value.
    std::string err = run_stderr([&] { EXPECT_EQ(s.readMAPFile(dir.file("map.txt")), 0); });
    EXPECT_EQ(s.SNPName, c.names);
    // The first two texts each hold two faulty lines and the third holds one, so the check asks
    // for at least one error and the message names the first.
    EXPECT_GT(s.InputErrors, 0);
    EXPECT_NE(err.find("MAP file " + dir.file("map.txt") + " " + c.message), std::string::npos)
        << err;
  }
}

TEST(Readers, FilesThatCannotBeOpened) {
  TempDir dir;
  const std::string missing = dir.file("nothing_here");
  // One object goes through all five failed reads, so the counts checked after the loop show that
  // none of them left anything behind.
  IBD_Share s;
  struct Case {
    std::function<int()> read;
    std::string message;
  };
  // In the two-file form both paths are missing, yet the one message expected names the PED file.
  // An unreadable file list is no failure by itself: that form then runs without its filter.
  const std::vector<Case> cases = {
      {[&] { return s.readMAPFile(missing); }, "MAP file  " + missing + "  could not be opened\n"},
      {[&] { return s.readPEDFile(missing); }, "PED file  " + missing + "  could not be opened\n"},
      {[&] { return s.readPEDFile(missing, missing); },
       "PED file  " + missing + "  could not be opened\n"},
      {[&] { return s.readMATCHFile(missing); },
       "MATCH file  " + missing + "  could not be opened\n"},
      {[&] { return s.readFamilyFile(missing); },
       "Family file  " + missing + "  could not be opened\n"},
  };
  for (const Case& c : cases) {
    // Starts at a value the test does not accept, so the 1 must come from the reader.
    int status = -1;
    std::string err = run_stderr([&] { status = c.read(); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, c.message);
  }
  EXPECT_EQ(s.SNPNum, 0);
  EXPECT_EQ(s.SampleNum, 0);
  EXPECT_EQ(s.MatchNum, 0);
  EXPECT_TRUE(s.AlleleCode.empty()) << "no PED read, no allele code";
}

// Reads a family of two parents and two children over two markers, mixing letter and digit
// alleles, blanks and tabs, and line ends, and checks how the columns are spread over PedInfo and
// HapAllele.
TEST(ReadPEDFile, NuclearFamilyAllelesAndCodes) {
  TempDir dir;
  write_file(dir.file("map.txt"), "1 rs1 0 100\n1 rs2 0 200\n");
  // The worked example: blank A blank G blank C blank C.
  std::string ped = "FAM1 P1 0 0 1 1 A G C C\n";
  // The 1 before the first tab is still the sixth leading field. The alleles after it are 1 2 2 1,
  // that is 1/2 at rs1 and 2/1 at rs2.
  ped += "FAM1 P2 0 0 2 1\t1\t2\t2\t1\r\n";  // tab separators and a CR LF end
  ped += "FAM1 C1 P1 P2 1 1 T T G A\n";
  ped += "FAM1 C2 P1 P2 2 1 A C G T";  // last line without a line break
  write_file(dir.file("fam.ped"), ped);
  IBD_Share s;
  std::string err = run_stderr([&] {
    s.readMAPFile(dir.file("map.txt"));
    EXPECT_EQ(s.readPEDFile(dir.file("fam.ped")), 0);
  });
  // Both readers ran in one captured step, so the PED count follows the map count on the same
  // line.
  EXPECT_EQ(err, "\n2 SNPs\t 4 samples\t ");
  EXPECT_EQ(s.SampleNum, 4);
  EXPECT_EQ(s.IndNum, 4);
  EXPECT_EQ(s.FamilyID, "FAM1");
  EXPECT_EQ(Column(s.PedInfo, &Ind::ID), (std::vector<std::string>{"P1", "P2", "C1", "C2"}));
  EXPECT_EQ(Column(s.PedInfo, &Ind::Father), (std::vector<std::string>{"0", "0", "P1", "P1"}));
  EXPECT_EQ(Column(s.PedInfo, &Ind::Mother), (std::vector<std::string>{"0", "0", "P2", "P2"}));
  // P1 and P2 have two children in this file, but reading fills in the parent columns and leaves
  // the child columns at "0".
  EXPECT_EQ(Column(s.PedInfo, &Ind::FirstChild), (std::vector<std::string>(4, "0")));
  EXPECT_EQ(Column(s.PedInfo, &Ind::SecondChild), (std::vector<std::string>(4, "0")));
  EXPECT_EQ(s.SampleIndex.at("C2"), 3);
  // HapAllele is indexed by haplotype, then by individual, with one character per marker. P1's
  // alleles A G C C are the pairs A/G and C/C, so the first haplotype is "AC" and the second "GC".
  EXPECT_EQ(s.HapAllele[0], (std::vector<std::string>{"AC", "12", "TG", "AG"}));
  EXPECT_EQ(s.HapAllele[1], (std::vector<std::string>{"GC", "21", "TA", "CT"}));
  // Digits share the codes of letters: '1' has the code of A and '2' that of C. The code therefore
  // cannot tell the two notations apart.
  const std::map<char, int> codes = {{'A', 1}, {'C', 2}, {'G', 3}, {'T', 4}, {'1', 1}, {'2', 2}};
  EXPECT_EQ(s.AlleleCode, codes);
}

// With three markers a PED line needs six alleles. Five of the nine lines are refused, one is
// blank and three are kept. A refused line takes no index, so the later individuals move up.
TEST(ReadPEDFile, ShortAlleleTextAndShortLinesAreSkippedWithTheirLine) {
  TempDir dir;
  write_file(dir.file("map.txt"), map_text(3));
  std::string ped = ped_line("F", "P1", "0", "0", "AAA", "CCC");
  ped += "F P2 0 0 1 1 A C A C\n";            // 4 alleles, 6 needed
  ped += "F C1 P1 P2 1 1 A C  A C\tA  C \n";  // any whitespace between alleles
  ped += "F C2 P1\n";                         // three fields only
  ped += "\n";                                // blank lines are no records
  ped += ped_line("F", "C3", "P1", "P2", "AG0", "CCC");  // '0': a missing allele
  ped += "F C4 P1 P2 1 1 A C A C A C A C\n";  // 8 alleles, 6 needed
  // The line has six alleles, so it passes the count; the length of the second marker's first
  // allele is what refuses it.
  ped += "F C5 P1 P2 1 1 A C AG C A C\n";     // a two-letter allele
  ped += ped_line("F", "C1", "P1", "P2", "CCC", "CCC");  // C1 again
  write_file(dir.file("fam.ped"), ped);
  IBD_Share s;
  std::string err = run_stderr([&] {
    s.readMAPFile(dir.file("map.txt"));
    s.readPEDFile(dir.file("fam.ped"));
  });
  EXPECT_EQ(Column(s.PedInfo, &Ind::ID), (std::vector<std::string>{"P1", "C1", "C3"}));
  EXPECT_EQ(s.SampleIndex.at("C3"), 2);
  // C1 and C3 name P2 as their mother, but that alone does not put a refused individual into the
  // index.
  EXPECT_EQ(s.SampleIndex.count("P2"), 0u);
  EXPECT_EQ(s.InputErrors, 5);
  for (const char* message :
       {"line 2: individual P2 has 4 alleles, 6 needed for 3 SNPs (two per SNP); line skipped",
        "line 4: 3 fields before the alleles, 6 needed; line skipped",
        "line 7: individual C4 has 8 alleles, 6 needed for 3 SNPs (two per SNP); line skipped",
        "line 8: individual C5, SNP rs2: allele 'AG' is not one character; line skipped",
        "line 9: individual C1 of family F is on line 3 already; line skipped"})
    EXPECT_NE(err.find(message), std::string::npos) << message << "\n" << err;
  EXPECT_EQ(s.HapAllele[0][1], "AAA");
  EXPECT_EQ(s.HapAllele[1][1], "CCC");
  EXPECT_EQ(s.HapAllele[0][2], "AG0");
  EXPECT_NE(err.find(": 1 alleles other than A, C, G, T, 1 and 2 (first at line 6, individual C3, "
                     "SNP rs3: '0')"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("3 samples\t "), std::string::npos);
}

// One run takes one family, even if several families in the file reuse the same IDs. The one-file
// form takes the family of the last line; the filtered form takes the family with the most listed
// samples and refuses a tie.
TEST(ReadPEDFile, CohortFileUsesTheLinesOfOneFamily) {
  TempDir dir;
  write_file(dir.file("map.txt"), map_text(2));
  // Families A and B both name their members F, M and K.
  std::string ped;
  for (const char* fam : {"A", "B"}) {
    const std::string f = fam;
    // F is the member whose alleles differ between the families, "AA" in A and "CC" in B, so its
    // haplotype shows whose line was read.
    ped += ped_line(f, "F", "0", "0", f == "A" ? "AA" : "CC", "GG");
    ped += ped_line(f, "M", "0", "0", "TT", "GG");
    ped += ped_line(f, "K", "F", "M", "AC", "GT");
  }
  // The extra line does two jobs: it makes A the family of the last line, and it gives A a fourth
  // member, so a list of F, M, K and X is found four times in A and three times in B.
  ped += ped_line("A", "X", "0", "0", "AA", "AA");
  write_file(dir.file("all.ped"), ped);
  struct Case {
    const char* name;
    std::string list;  // "" for the one-file form
    std::string family;
    std::vector<std::string> ids;
    std::string first_of_F;
  };
  const std::vector<Case> cases = {
      // The family of the last line is run.
      {"one-file form", "", "A", {"F", "M", "K", "X"}, "AA"},
      // The family holding most listed samples is run.
      {"filtered form", "f F\nm M\nk K\nx X\n", "A", {"F", "M", "K", "X"}, "AA"},
      {"filtered form, one family only listed", "f F\nm M\nk K\n", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("list.txt"), c.list);
    IBD_Share s;
    std::string err = run_stderr([&] {
      s.readMAPFile(dir.file("map.txt"));
      // The list file is written in either case, but an empty list text selects the one-file form,
      // which never gets its path.
      if (c.list.empty())
        s.readPEDFile(dir.file("all.ped"));
      else
        s.readPEDFile(dir.file("list.txt"), dir.file("all.ped"));
    });
    if (c.ids.empty()) {
      // F, M and K are in both families as often: which one is meant
      // cannot be told.
      EXPECT_EQ(s.SampleNum, 0);
      // A tie counts as an input error and keeps no sample, rather than falling back on the family
      // of the last line.
      EXPECT_EQ(s.InputErrors, 1);
      EXPECT_NE(err.find("the listed samples are found equally often in families A B; give a PED "
                         "file or file list of one family"),
                std::string::npos)
          << err;
      continue;
    }
    EXPECT_EQ(s.FamilyID, c.family);
    EXPECT_EQ(Column(s.PedInfo, &Ind::ID), c.ids);
    EXPECT_EQ(s.HapAllele[0][s.SampleIndex.at("F")], c.first_of_F);
    // Lines of other families are announced in a message but are not input errors.
    EXPECT_EQ(s.InputErrors, 0);
    EXPECT_NE(err.find("PED file " + dir.file("all.ped") + ": 3 lines of families other than A not used"),
              std::string::npos)
        << err;
  }
}

// The list decides who is kept and the PED file decides the order. Family B's lines stand among
// lines of family A, so indices must follow the kept lines and not the line numbers.
TEST(ReadPEDFile, FilteredFormKeepsListedSamplesInPedOrder) {
  TempDir dir;
  write_file(dir.file("map.txt"), map_text(2));
  std::string ped = ped_line("A", "X1", "0", "0", "AC", "GT");
  ped += ped_line("B", "P1", "0", "0", "AA", "CC");
  ped += ped_line("B", "P2", "0", "0", "GG", "TT");
  ped += ped_line("A", "X2", "X1", "0", "AC", "GT");
  std::string last = ped_line("B", "C1", "P1", "P2", "AG", "CT");
  last.pop_back();  // no line break after the last line
  write_file(dir.file("all.ped"), ped + last);
  // The list order differs from the PED order; the PED order is kept.
  write_file(dir.file("list.txt"), "c1.txt C1\np2.txt P2\np1.txt P1\n");
  IBD_Share s;
  run_stderr([&] {
    s.readMAPFile(dir.file("map.txt"));
    EXPECT_EQ(s.readPEDFile(dir.file("list.txt"), dir.file("all.ped")), 0);
  });
  EXPECT_EQ(Column(s.PedInfo, &Ind::ID), (std::vector<std::string>{"P1", "P2", "C1"}));
  EXPECT_EQ(s.SampleNum, 3);
  EXPECT_EQ(s.FamilyID, "B");
  EXPECT_EQ(s.HapAllele[0][2], "AG");

  // A list naming nobody of the PED file keeps nothing; a list that cannot
  // be opened keeps everything.
  write_file(dir.file("other.txt"), "z.txt Z9\n");
  // Two objects separate the two outcomes: a readable list that matches nobody gives no samples,
  // while an unreadable list gives the same samples as the one-file form, here the three lines of
  // family B.
  IBD_Share none, all;
  run_stderr([&] {
    none.readMAPFile(dir.file("map.txt"));
    none.readPEDFile(dir.file("other.txt"), dir.file("all.ped"));
    all.readMAPFile(dir.file("map.txt"));
    all.readPEDFile(dir.file("no_list.txt"), dir.file("all.ped"));
  });
  EXPECT_EQ(none.SampleNum, 0);
  EXPECT_EQ(Column(all.PedInfo, &Ind::ID), (std::vector<std::string>{"P1", "P2", "C1"}))
      << "without the filter the lines of the last line's family are used";
}

// One line with the wrong number of words rejects the whole list, even when the line before it is
// well formed, as in the second case.
TEST(ReadPEDFile, FileListOfOtherWordCountsIsRefused) {
  TempDir dir;
  write_file(dir.file("map.txt"), map_text(2));
  write_file(dir.file("fam.ped"), ped_line("B", "P1", "0", "0", "AA", "CC"));
  const std::string list = dir.file("list.txt");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"P1\nP2\n", "File list " + list + ", line 1: one word; each line holds exactly two"},
      {"p1.txt P1\np2.txt P2 x\n", "File list " + list + ", line 2: more than two words"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    write_file(list, text);
    IBD_Share s;
    int status = -1;
    std::string err = run_stderr([&] {
      s.readMAPFile(dir.file("map.txt"));
      status = s.readPEDFile(list, dir.file("fam.ped"));
    });
    // Status 2 marks a malformed list, as opposed to 1 for a PED file that cannot be opened. The
    // PED file here is valid, so zero samples means the run stopped because of the list.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(s.SampleNum, 0);
    EXPECT_NE(err.find(message), std::string::npos) << err;
  }
}

// A record needs nine fields. The IDs are fields 2 and 4 and the end markers fields 8 and 9;
// anything after that is optional, so lines of fourteen and of nine fields are both records.
TEST(ReadMATCHFile, DetectionToolLines) {
  TempDir dir;
  std::string text;
  text += "F C1 F C2 7 1000 90000 rs1 rs90 120 3.5 cM 0 0\n";
  text += "F P1 F C1 7 5000 60000 rs5 rs60\n";
  text += "F C1 F C2 7 1000\n";  // cut short: not a record
  text += "\n";
  text += "F C2 F C3 7 1000 300000 rs1 rs300";  // nine fields, no line break
  write_file(dir.file("m.match"), text);
  // All markers and individuals named by the complete records exist in these files, so the short
  // line is the one thing to warn about. The 300 markers are needed for rs300.
  write_file(dir.file("map.txt"), map_text(300));
  std::string ped;
  for (const char* id : {"P1", "C1", "C2", "C3"}) ped += ped_line("F", id, "0", "0", std::string(300, 'A'), std::string(300, 'C'));
  write_file(dir.file("fam.ped"), ped);
  IBD_Share s;
  std::string err = run_stderr([&] {
    s.readMAPFile(dir.file("map.txt"));
    s.readPEDFile(dir.file("fam.ped"));
  });
  // Replaces the text of the map and PED readers, so the checks below see the MATCH reader's
  // output alone. It runs last because records are compared with the map and the pedigree.
  err = run_stderr([&] { EXPECT_EQ(s.readMATCHFile(dir.file("m.match")), 0); });
  EXPECT_EQ(s.MatchNum, 3);
  EXPECT_EQ(Column(s.MatchInfo, &Match::FirstID), (std::vector<std::string>{"C1", "P1", "C2"}));
  EXPECT_EQ(Column(s.MatchInfo, &Match::SecondID), (std::vector<std::string>{"C2", "C1", "C3"}));
  EXPECT_EQ(Column(s.MatchInfo, &Match::FirstSNP), (std::vector<std::string>{"rs1", "rs5", "rs1"}));
  EXPECT_EQ(Column(s.MatchInfo, &Match::LastSNP), (std::vector<std::string>{"rs90", "rs60", "rs300"}));
  // The warning by its facts, then the reader's count as it always reads.
  EXPECT_TRUE(testutil::tells(err, {dir.file("m.match"), "1 line", "fewer than 9 fields", "line 3"}));
  EXPECT_TRUE(testutil::ends_with(err, "\n3 match\t ")) << err;
}

// A record is stored whether or not it can be used; MatchKind and MatchUsable tell the difference.
// A ".0" or ".1" suffix is taken off just when the ID with its suffix is not itself in the PED
// file, which is why one individual is named K.1.
TEST(ReadMATCHFile, HaploidIDsAndRecordsOutsideThePedigreeOrMap) {
  TempDir dir;
  write_file(dir.file("map.txt"), map_text(300));
  std::string ped;
  for (const char* id : {"P1", "C1", "C2", "K.1"})
    ped += ped_line("F", id, "0", "0", std::string(300, 'A'), std::string(300, 'C'));
  write_file(dir.file("fam.ped"), ped);
  struct Case {
    const char* name;
    std::string line;
    std::string first, second;
    char kind;
    int usable;
    std::vector<std::string> warning;  // the facts after the file's name; none: no warning
  };
  const std::string outside = "not in the PED file";
  const std::string unmapped = "not in the map";
  // In these cases kind 0 means plain IDs, 1 a haploid suffix on at least one side, and 2 an ID
  // outside the pedigree. The kind speaks of the IDs alone: an unmapped SNP leaves it at 0 but
  // makes the record unusable. Two haplotypes of one individual are unusable too, yet give no
  // warning.
  const std::vector<Case> cases = {
      {"plain IDs", "F C1 F C2 7 1 2 rs1 rs90 9 1 cM", "C1", "C2", 0, 1, {}},
      {"-haploid IDs lose their suffix", "F C1.0 F C2.1 7 1 2 rs1 rs90 9 1 cM", "C1", "C2", 1, 1, {}},
      {"one side only", "F C1 F C2.0 7 1 2 rs1 rs90 9 1 cM", "C1", "C2", 1, 1, {}},
      {"an ID that is itself in the PED keeps its suffix", "F K.1 F C2.1 7 1 2 rs1 rs90 9 1 cM",
       "K.1", "C2", 1, 1, {}},
      {"two haplotypes of one individual are no pair", "F C1.0 F C1.1 7 1 2 rs1 rs90 9 1 cM", "C1",
       "C1", 1, 0, {}},
      {"other suffixes are kept", "F C1.2 F C2 7 1 2 rs1 rs90 9 1 cM", "C1.2", "C2", 2, 0,
       {"1 line", outside, "line 1", "C1.2 and C2"}},
      {"individual of another family", "G Z9.0 F C2 7 1 2 rs1 rs90 9 1 cM", "Z9.0", "C2", 2, 0,
       {"1 line", outside, "line 1", "Z9.0 and C2"}},
      // Refined IBD: sample, haplotype, sample, haplotype, chromosome, start,
      // end, LOD, cM: nine fields, read as a MATCH record naming "1" and "2".
      {"an .ibd line in the MATCH layout", "C1 1 C2 2 7 1000 90000 3.2 4.5", "1", "2", 2, 0,
       {"1 line", outside, "line 1", "1 and 2"}},
      {"SNP not in the map", "F C1 F C2 7 1 2 rs1 rs999 9 1 cM", "C1", "C2", 0, 0,
       {"1 line", unmapped, "line 1", "rs1 and rs999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("m.match"), c.line + "\n");
    IBD_Share s;
    run_stderr([&] {
      s.readMAPFile(dir.file("map.txt"));
      s.readPEDFile(dir.file("fam.ped"));
    });
    const std::string err = run_stderr([&] { s.readMATCHFile(dir.file("m.match")); });
    // Holds for the unusable records as well, and guards the access to element 0 below.
    ASSERT_EQ(s.MatchNum, 1);
    EXPECT_EQ(s.MatchInfo[0].FirstID, c.first);
    EXPECT_EQ(s.MatchInfo[0].SecondID, c.second);
    ASSERT_EQ(s.MatchKind.size(), 1u);
    EXPECT_EQ(s.MatchKind[0], c.kind);
    EXPECT_EQ(s.MatchUsable, c.usable);
    if (c.warning.empty()) {
      // With no warning the count starts the output directly; after a warning a line break comes
      // before it, as the other branch expects.
      EXPECT_EQ(err, "1 match\t ");
    } else {
      std::vector<std::string> facts = {dir.file("m.match")};
      facts.insert(facts.end(), c.warning.begin(), c.warning.end());
      EXPECT_TRUE(testutil::tells(err, facts));
      EXPECT_TRUE(testutil::ends_with(err, "\n1 match\t ")) << err;
    }
  }
}

// The family file can overwrite the parents read from the PED file, but only for individuals who
// have a PED line in the same family.
TEST(ReadFamilyFile, ParentColumnsOfTheFamily) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> fathers;
    std::vector<std::string> mothers;
  };
  // The vectors follow the PED order P1, P2, C1, C2. In the line-by-line case the second line
  // begins with "P2", which is read as its family ID, so the C2 later on that line is not used. In
  // the limit case C1 is set twice and P1 twice, which uses up the four assignments and leaves C2
  // at "0".
  const std::vector<Case> cases = {
      {"sets parents of listed individuals", "FAM C1 P1 P2 1 1\nFAM C2 P1 P2 2 1\n",
       {"0", "0", "P1", "P1"}, {"0", "0", "P2", "P2"}},
      {"last record without a line break", "FAM C1 P1 P2 1 1\nFAM C2 P1 P2 2 1",
       {"0", "0", "P1", "P1"}, {"0", "0", "P2", "P2"}},
      {"records of other families change nothing", "OTHER C1 X Y 1 1\nFAM C2 P1 P2 2 1\n",
       {"0", "0", "0", "P1"}, {"0", "0", "0", "P2"}},
      {"individuals without a PED line change nothing", "FAM Z9 P1 P2 1 1\n",
       {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
      // One record per line: a record broken over two lines is no record,
      // and a line of more fields is read for its first six.
      {"records read line by line", "FAM C1 P1\nP2 1 1 FAM C2 P1 P2 2 1\nFAM C2 P1 P2 2 1 x\n",
       {"0", "0", "0", "P1"}, {"0", "0", "0", "P2"}},
      // Every assignment counts towards the limit of four (the genotyped
      // count), so the fifth record is never read.
      {"a named twice: later wins, reading stops at the limit",
       "FAM C1 A B 1 1\nFAM C1 P1 P2 1 1\nFAM P1 G1 G2 1 1\nFAM P1 0 0 1 1\nFAM C2 P1 P2 1 1\n",
       {"0", "0", "P1", "0"}, {"0", "0", "P2", "0"}},
      // A file list in place of a family file: its file names are no family ID.
      {"a file list instead", "p1.txt P1\np2.txt P2\nc1.txt C1\nc2.txt C2\n",
       {"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("map.txt"), map_text(1));
    std::string ped;
    // All four start with parents "0", so any other value found afterwards came from the family
    // file. One allele per haplotype matches the one-marker map.
    for (const char* id : {"P1", "P2", "C1", "C2"}) ped += ped_line("FAM", id, "0", "0", "A", "C");
    write_file(dir.file("fam.ped"), ped);
    write_file(dir.file("family.txt"), c.text);
    IBD_Share s;
    run_stderr([&] {
      s.readMAPFile(dir.file("map.txt"));
      s.readPEDFile(dir.file("fam.ped"));
      // The status is 0 even when no record applies, as with the file list; the parent columns are
      // what show that nothing was changed.
      EXPECT_EQ(s.readFamilyFile(dir.file("family.txt")), 0);
    });
    EXPECT_EQ(Column(s.PedInfo, &Ind::Father), c.fathers);
    EXPECT_EQ(Column(s.PedInfo, &Ind::Mother), c.mothers);
  }
}
