// famexport on a simulated family, read back through bcftools: the VCF
// holds one record per calls line (--keep-pieces) or per joined CNV, with
// every member's copy number as the calls give it; BED and rawcnv lines are
// checked field by field against the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ExportFixture.h"

namespace {

using exporttest::lines_of;
using exporttest::tab_fields;

// The tests export the same simulated calls and compare the output with calls_ and samples_ from
// the base fixture. Since the static helper below reads calls_, the parsed calls are shared by the
// tests and must not be changed by one of them.
class FamilyExports : public exporttest::SimulatedFamily {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a family that could not be
  // prepared shows its own reason instead of a string of mismatches.
  void SetUp() override { ASSERT_TRUE(setup_error_.empty()) << setup_error_; }

  // The calls lines in chromosome and position order.
  static std::vector<CallsLine> sorted_lines() {
    // Sorting a copy leaves calls_ in file order, and l.line still gives the line to look up when
    // a check fails.
    std::vector<CallsLine> lines = calls_.lines;
    std::stable_sort(lines.begin(), lines.end(), [](const CallsLine& a, const CallsLine& b) {
      // Here first is a marker index, not a base position. The tests pair line i with record i, so
      // this order has to be the one the exports use.
      return a.chr != b.chr ? a.chr < b.chr : a.first < b.first;
    });
    return lines;
  }

  // Parts of the format in square brackets are repeated by bcftools for each sample, in the order
  // of the VCF's columns.
  static std::string query(const std::string& vcf, const std::string& format) {
    return bcftools({"query", "-f", format, vcf});
  }
};

// The tab comes before each number so that the text equals what "[\t%CN]" prints: copy numbers 2
// and 1 give "\t2\t1".
std::string cn_text(const CallsLine& l) {
  std::string s;
  for (int c : l.cn) s += "\t" + std::to_string(c);
  return s;
}

TEST_F(FamilyExports, KeepPiecesGivesOneRecordPerCallsLineWithEveryMembersCopyNumber) {
  ASSERT_EQ(export_calls({"--keep-pieces", "--vcf", "pieces.vcf.gz"}).status, 0);
  // Without any calls, an empty export would match an empty expectation and the test would prove
  // nothing.
  ASSERT_FALSE(calls_.lines.empty());
  // bcftools reads the header, the samples and every record.
  EXPECT_EQ(bcftools({"query", "-l", "pieces.vcf.gz"}),
            samples_[0] + "\n" + samples_[1] + "\n" + samples_[2] + "\n" + samples_[3] + "\n" +
                samples_[4] + "\n");
  bcftools({"view", "-h", "pieces.vcf.gz"});
  const std::vector<std::string> got = lines_of(query(
      "pieces.vcf.gz",
      "%CHROM\t%POS\t%REF\t%INFO/END\t%INFO/NMARKERS\t%INFO/FIRSTMARKER\t%INFO/LASTMARKER\t"
      "%INFO/SCORE[\t%CN]\n"));
  const std::vector<CallsLine> lines = sorted_lines();
  // This has to be fatal, because the loop reads got with an index that runs to lines.size().
  ASSERT_EQ(got.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const CallsLine& l = lines[i];
    // POS and END are the positions of the first and last marker, both inclusive, so they are
    // expected without any shift.
    EXPECT_EQ(got[i], std::to_string(l.chr) + "\t" + std::to_string(l.first_pos) + "\tN\t" +
                          std::to_string(l.last_pos) + "\t" + std::to_string(l.markers) + "\t" +
                          l.first_name + "\t" + l.last_name + "\t" + std::to_string(l.score) +
                          cn_text(l))
        << "calls line " << l.line;
  }
}

TEST_F(FamilyExports, AlternativeAlleleAndGenotypesFollowTheCopyNumbers) {
  ASSERT_EQ(export_calls({"--keep-pieces", "--vcf", "pieces.vcf"}).status, 0);
  const std::vector<std::string> got =
      lines_of(query("pieces.vcf", "%ALT\t%INFO/SVTYPE\t%INFO/SVLEN[\t%GT:%CN]\n"));
  const std::vector<CallsLine> lines = sorted_lines();
  ASSERT_EQ(got.size(), lines.size());
  // The record has one alternative allele, so a loss and a gain are both written as allele 1: copy
  // numbers 1 and 3 share 0/1, and 0 and 4 share 1/1. A copy number outside 0 to 4 makes gt.at
  // throw.
  const std::map<int, std::string> gt = {{0, "1/1"}, {1, "0/1"}, {2, "0/0"}, {3, "0/1"}, {4, "1/1"}};
  for (size_t i = 0; i < lines.size(); ++i) {
    const CallsLine& l = lines[i];
    const bool loss = std::any_of(l.cn.begin(), l.cn.end(), [](int c) { return c < 2; });
    const bool gain = std::any_of(l.cn.begin(), l.cn.end(), [](int c) { return c > 2; });
    // The type describes the whole family. Copy numbers 2,1,2,1,2 give DEL and 2,3,2,2,2 give DUP,
    // while 2,1,3,2,2 has both a loss and a gain and gives CNV.
    const std::string type = loss && !gain ? "DEL" : gain && !loss ? "DUP" : "CNV";
    // Both ends belong to the call, hence the 1: positions 101 to 200 are 100 bases. SVLEN is
    // negative for DEL alone, so a mixed CNV keeps a positive length.
    const int length = l.last_pos - l.first_pos + 1;
    std::string want = "<" + type + ">\t" + type + "\t" +
                       std::to_string(type == "DEL" ? -length : length);
    for (int c : l.cn) want += "\t" + gt.at(c) + ":" + std::to_string(c);
    EXPECT_EQ(got[i], want) << "calls line " << l.line;
  }
}

// The join and the per-line records agree: the pieces of every joined
// record are consecutive calls lines that touch and give every member the
// same copy numbers, and all records' pieces together are all calls lines.
TEST_F(FamilyExports, JoinedRecordsListTouchingPiecesOfTheSameCopyNumbers) {
  ASSERT_EQ(export_calls({"--vcf", "joined.vcf.gz"}).status, 0);
  const std::vector<std::string> got =
      lines_of(query("joined.vcf.gz", "%CHROM\t%POS\t%INFO/END\t%INFO/PIECES\t%INFO/SCORE[\t%CN]\n"));
  const std::vector<CallsLine> lines = sorted_lines();
  // This index is carried from record to record, not reset, so the pieces have to use up the
  // sorted lines in order without a gap or a repeat.
  size_t next = 0;
  int joined = 0;
  for (const std::string& record : got) {
    const std::vector<std::string> f = tab_fields(record);
    ASSERT_GE(f.size(), 5u);
    std::vector<std::string> pieces;
    // A record made from a single calls line has no PIECES value, which bcftools prints as a dot.
    // Its own POS and END then stand for the one piece.
    if (f[3] == ".") {
      pieces.push_back(f[1] + "-" + f[2]);
    } else {
      ++joined;
      std::string p = f[3];
      // The loop cuts off the text before each comma, and the push after it adds what remains. For
      // "10-20,21-30" the loop adds "10-20" and the line below adds "21-30".
      for (size_t at; (at = p.find(',')) != std::string::npos; p = p.substr(at + 1))
        pieces.push_back(p.substr(0, at));
      pieces.push_back(p);
    }
    int best = lines[next].score;
    for (size_t k = 0; k < pieces.size(); ++k, ++next) {
      ASSERT_LT(next, lines.size()) << record;
      const CallsLine& l = lines[next];
      EXPECT_EQ(pieces[k], std::to_string(l.first_pos) + "-" + std::to_string(l.last_pos)) << record;
      EXPECT_EQ(f[0], std::to_string(l.chr));
      // The copy numbers are the last columns of the query, so comparing the end of the record
      // checks them all at once. The leading tab in cn_text keeps 2 from matching the end of a
      // longer number.
      EXPECT_EQ(record.substr(record.size() - cn_text(l).size()), cn_text(l)) << record;
      if (k > 0) {
        // Touching means neighbouring marker indices, as when one piece ends at marker 40 and the
        // next starts at 41. Their base positions can still lie far apart.
        EXPECT_EQ(l.first, lines[next - 1].last + 1) << record;
        EXPECT_EQ(l.cn, lines[next - 1].cn) << record;
      }
      best = std::max(best, l.score);
    }
    EXPECT_EQ(f[1], pieces.front().substr(0, pieces.front().find('-')));
    EXPECT_EQ(f[2], pieces.back().substr(pieces.back().find('-') + 1));
    // A joined record takes the highest score of its pieces, not their sum: 300000 and 500000 give
    // 500000.
    EXPECT_EQ(f[4], std::to_string(best)) << record;
  }
  // If the last records were missing, the loop would end early without a failed check; this shows
  // that no calls line was left out.
  EXPECT_EQ(next, lines.size());
  EXPECT_EQ(joined, 1) << "the family of seed 3 has one CNV in two touching pieces";
  // Joining two lines into one record leaves one record fewer than there are lines.
  EXPECT_EQ(got.size(), lines.size() - 1);
  // Every pair of lines that touch with the same copy numbers is one join,
  // and no other pair is joined.
  size_t pairs = 0;
  // Each touching pair lowers the record count by one, also in a chain: three lines in a row make
  // two pairs and one record, and 3 - 2 = 1.
  for (size_t i = 1; i < lines.size(); ++i)
    pairs += lines[i].chr == lines[i - 1].chr && lines[i].first == lines[i - 1].last + 1 &&
             lines[i].cn == lines[i - 1].cn;
  EXPECT_EQ(got.size(), lines.size() - pairs);
}

TEST_F(FamilyExports, BgzippedVcfIsIndexedForRegionQueries) {
  ASSERT_EQ(export_calls({"--vcf", "calls.vcf.gz"}).status, 0);
  EXPECT_TRUE(testutil::file_exists(file("calls.vcf.gz.tbi")));
  const std::vector<CallsLine> lines = sorted_lines();
  int on_2 = 0;
  for (const CallsLine& l : lines) on_2 += l.chr == 2;
  // The region query needs the index, so this tests that the .tbi can be used and not just that it
  // exists. The export joins pieces, so lines and records agree here as long as no join falls on
  // chromosome 2.
  EXPECT_EQ(lines_of(bcftools({"view", "-H", "-r", "2", "calls.vcf.gz"})).size(),
            static_cast<size_t>(on_2));
  // A bgzipped file starts with the gzip magic and the BGZF extra field.
  const std::string head = testutil::read_file(file("calls.vcf.gz")).substr(0, 16);
  EXPECT_EQ(head.substr(0, 2), "\x1f\x8b");
  // A gzip header has 10 fixed bytes, then 2 bytes for the length of the extra field, so the first
  // subfield's identifier starts at offset 12.
  EXPECT_EQ(head.substr(12, 2), "BC");
  // A plain name gives plain text and no index.
  ASSERT_EQ(export_calls({"--vcf", "calls.vcf"}).status, 0);
  EXPECT_EQ(testutil::read_file(file("calls.vcf")).substr(0, 21), "##fileformat=VCFv4.2\n");
  EXPECT_FALSE(testutil::file_exists(file("calls.vcf.tbi")));
}

TEST_F(FamilyExports, BedAndRawcnvHaveALinePerMemberCallWithTheCallsFields) {
  ASSERT_EQ(export_calls({"--keep-pieces", "--bed", "p.bed", "--rawcnv", "p.rawcnv"}).status, 0);
  const std::vector<std::string> bed = lines_of(testutil::read_file(file("p.bed")));
  const std::vector<std::string> raw = lines_of(testutil::read_file(file("p.rawcnv")));
  // Indexed by copy number: 0 gives state1, 1 gives state2, 3 gives state5 and 4 gives state6. The
  // entry for 2 keeps the places right but is not read, since those members are skipped below.
  const int state[5] = {1, 2, 3, 5, 6};
  // One counter serves both files, which must list the calls in the same order: by calls line,
  // then by member.
  size_t k = 0;
  for (const CallsLine& l : sorted_lines()) {
    for (int m = 0; m < l.members(); ++m) {
      if (l.cn[m] == 2) continue;
      ASSERT_LT(k, bed.size());
      ASSERT_LT(k, raw.size());
      const std::vector<std::string> b = tab_fields(bed[k]);
      ASSERT_EQ(b.size(), 5u) << bed[k];
      EXPECT_EQ(b[0], std::to_string(l.chr));
      // BED starts count from 0 and its ends are exclusive, so only the start moves: 1001 to 2000
      // becomes 1000 and 2000.
      EXPECT_EQ(b[1], std::to_string(l.first_pos - 1));
      EXPECT_EQ(b[2], std::to_string(l.last_pos));
      EXPECT_EQ(b[3], samples_[m] + ":CN=" + std::to_string(l.cn[m]));
      // Scores are stored in units of 1/100000, and adding half a unit rounds to the nearest whole
      // number: 1250000 gives 13 and 1249999 gives 12. The wider type keeps the addition from
      // overflowing an int.
      const long long gain = (static_cast<long long>(l.score) + 50000) / 100000;
      // The BED score column allows 0 to 1000, so the value is held to that range at both ends.
      EXPECT_EQ(b[4], std::to_string(l.score <= 0 ? 0 : std::min(gain, 1000LL)));
      char conf[32];
      std::snprintf(conf, sizeof conf, "%.3f", l.score / 100000.0);
      std::string length = std::to_string(l.length), grouped;
      for (size_t i = 0; i < length.size(); ++i) {
        // A comma goes in where the number of digits left is a multiple of three: 1234567 becomes
        // 1,234,567. The test for i > 0 stops 123456 from starting with a comma.
        if (i > 0 && (length.size() - i) % 3 == 0) grouped += ',';
        grouped += length[i];
      }
      EXPECT_EQ(raw[k], "chr" + std::to_string(l.chr) + ":" + std::to_string(l.first_pos) + "-" +
                            std::to_string(l.last_pos) + " numsnp=" + std::to_string(l.markers) +
                            " length=" + grouped + " state" + std::to_string(state[l.cn[m]]) +
                            ",cn=" + std::to_string(l.cn[m]) + " " + samples_[m] +
                            " startsnp=" + l.first_name + " endsnp=" + l.last_name +
                            " conf=" + conf);
      ++k;
    }
  }
  // The loop has only shown that the expected lines are there; these two checks show that neither
  // file has more.
  EXPECT_EQ(k, bed.size());
  EXPECT_EQ(k, raw.size());
}

TEST_F(FamilyExports, JoinedBedMatchesTheJoinedVcf) {
  ASSERT_EQ(export_calls({"--vcf", "j.vcf", "--bed", "j.bed", "--chr-prefix", "chr"}).status, 0);
  std::string want;
  for (const std::string& record :
       lines_of(query("j.vcf", "%CHROM\t%POS\t%INFO/END\t%INFO/SCORE[\t%SAMPLE:%CN]\n"))) {
    const std::vector<std::string> f = tab_fields(record);
    const long long gain = (std::stoll(f[3]) + 50000) / 100000;
    // The first four fields describe the record, and the rest are sample:copy number pairs, one
    // per member.
    for (size_t m = 4; m < f.size(); ++m) {
      const std::string cn = f[m].substr(f[m].find(':') + 1);
      if (cn == "2") continue;
      want += f[0] + "\t" + std::to_string(std::stoll(f[1]) - 1) + "\t" + f[2] + "\t" +
              f[m].substr(0, f[m].find(':')) + ":CN=" + cn + "\t" +
              std::to_string(std::max(0LL, std::min(gain, 1000LL))) + "\n";
    }
  }
  // Comparing the whole text also checks the order of the lines and that nothing is added.
  EXPECT_EQ(testutil::read_file(file("j.bed")), want);
  // The two files would agree as well if both had lost the prefix, or if there were no lines at
  // all.
  EXPECT_EQ(want.substr(0, 3), "chr");
}

TEST_F(FamilyExports, LowScoreFilterMarksCallsBelowTheChosenScore) {
  std::vector<int> scores;
  for (const CallsLine& l : sorted_lines()) scores.push_back(l.score);
  // The median is taken from a sorted copy, because scores must stay in record order for the
  // comparison below.
  std::vector<int> order = scores;
  std::sort(order.begin(), order.end());
  const int level = order[order.size() / 2];  // about half below, half not
  ASSERT_EQ(export_calls({"--keep-pieces", "--vcf", "f.vcf", "--min-score", std::to_string(level)})
                .status,
            0);
  const std::vector<std::string> got = lines_of(query("f.vcf", "%FILTER\n"));
  ASSERT_EQ(got.size(), scores.size());
  // The limit is strict: a call whose score equals the chosen level still passes.
  for (size_t i = 0; i < scores.size(); ++i)
    EXPECT_EQ(got[i], scores[i] < level ? "LowScore" : "PASS") << scores[i] << " vs " << level;
  EXPECT_NE(bcftools({"view", "-h", "f.vcf"}).find("##FILTER=<ID=LowScore"), std::string::npos);
  // Without the option every record passes and the header has no LowScore.
  ASSERT_EQ(export_calls({"--keep-pieces", "--vcf", "f.vcf"}).status, 0);
  for (const std::string& f : lines_of(query("f.vcf", "%FILTER\n"))) EXPECT_EQ(f, "PASS");
  EXPECT_EQ(bcftools({"view", "-h", "f.vcf"}).find("LowScore"), std::string::npos);
}

TEST_F(FamilyExports, CallsTheChecksFileNamesAreFilteredAsContradicted) {
  // trelvo's checks file beside the calls: the second calls line in marker
  // order is contradicted by a member's own signal.
  const std::vector<CallsLine> lines = sorted_lines();
  ASSERT_GE(lines.size(), 2u);
  const std::string checks = file("cnv_calls.txt.checks.tsv");
  // The folder is shared with the other tests, so the original content is kept to be put back.
  const std::string kept = testutil::read_file(checks);
  const CallsLine& flagged = lines[1];
  // The positions 1 and 2 and the marker count 3 are not taken from the call, so the row can be
  // matched only through its chromosome and its first and last marker index.
  testutil::write_file(
      checks, "chr\tfirst\tlast\tfirst_pos\tlast_pos\tmarkers\tflag\tsample\tcalled_cn\t"
              "signal_cn\tcost_gain\tmean_lrr\n" +
                  std::to_string(flagged.chr) + "\t" + std::to_string(flagged.first) + "\t" +
                  std::to_string(flagged.last) + "\t1\t2\t3\tsignal_contradicts\t" +
                  samples_[0] + "\t2\t1\t40.0\t-0.6\n");
  const testutil::RunResult r =
      export_calls({"--keep-pieces", "--vcf", "c.vcf", "--min-score", "0"});
  const std::vector<std::string> got = lines_of(query("c.vcf", "%FILTER\n"));
  const std::string header = bcftools({"view", "-h", "c.vcf"});
  // The file is restored before the first ASSERT, since a failed one leaves the test at once and
  // later tests would read the altered file.
  testutil::write_file(checks, kept);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(got.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(got[i], i == 1 ? "SignalContradicts" : "PASS") << i;
  EXPECT_NE(header.find("##FILTER=<ID=SignalContradicts"), std::string::npos);

  // A checks file with only its title line flags nothing and adds no filter.
  testutil::write_file(checks, "chr\tfirst\tlast\tflag\n");
  const testutil::RunResult clean = export_calls({"--keep-pieces", "--vcf", "c.vcf"});
  const std::string clean_header = bcftools({"view", "-h", "c.vcf"});
  testutil::write_file(checks, kept);
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean_header.find("SignalContradicts"), std::string::npos);
}

TEST_F(FamilyExports, MembersWithoutUsableDataGetMissingCopyNumbers) {
  // The members file trelvo writes beside the calls: the second child unused.
  std::string table = "sample\tstatus\tsnp_lrr_spread\n";
  for (size_t m = 0; m < samples_.size(); ++m)
    table += samples_[m] + "\t" + (m == 3 ? "missing_file\t." : "used\t0.15") + "\n";
  testutil::write_file(file("cnv_calls.txt.members.tsv"), table);
  const testutil::RunResult r =
      export_calls({"--keep-pieces", "--vcf", "m.vcf", "--bed", "m.bed", "--rawcnv", "m.raw"});
  // Removed before any ASSERT can end the test, so that the other tests do not see a member marked
  // as unused.
  std::remove(file("cnv_calls.txt.members.tsv").c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(samples_[3] + " was not used by trelvo (missing_file"), std::string::npos)
      << r.err;
  const std::vector<std::string> got = lines_of(query("m.vcf", "[%GT:%CN\t]\n"));
  const std::vector<CallsLine> lines = sorted_lines();
  ASSERT_EQ(got.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = tab_fields(got[i]);
    ASSERT_EQ(f.size(), samples_.size());
    EXPECT_EQ(f[3], "./.:.");
    // The child just before the unused one keeps its copy number, so the gap has not shifted the
    // columns.
    EXPECT_EQ(f[2].substr(f[2].find(':') + 1), std::to_string(lines[i].cn[2]));
  }
  for (const char* out : {"m.bed", "m.raw"}) {
    const std::string text = testutil::read_file(file(out));
    // An empty file would pass the search for the name below without showing anything.
    EXPECT_FALSE(text.empty()) << out;
    EXPECT_EQ(text.find(samples_[3]), std::string::npos) << out;
  }
}

}  // namespace
