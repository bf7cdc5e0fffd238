// Signal files as the vendor software writes them: the full final report
// with its header block, in the wide layout (columns per sample) and the long
// one (rows per marker and sample); gzipped and bgzipped signal files and
// marker maps.
#include <gtest/gtest.h>
#include <htslib/bgzf.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "MarkerMap.h"
#include "SignalFile.h"
#include "test_util.h"

namespace {

const std::string kHeader =
    "[Header]\n"
    "GSGT Version\t2.0.4\n"
    "Processing Date\t3/14/2024 10:12 AM\n"
    "Content\t\tHumanHap550_v3.bpm\n"
    "Num SNPs\t3\n"
    "Total SNPs\t3\n"
    "Num Samples\t2\n"
    "Total Samples\t2\n";

// The records of one reading as parallel lists: index i in each of them belongs to the same
// record.
struct Read {
  std::vector<std::string> names;
  std::vector<double> lrr, baf;
  std::vector<long> lines;
};

// Asks line() right after next, so the number is that of the record just returned, and rows of
// other samples show as gaps such as 11, 13, 15. The loop also ends when next stops on broken
// data, so a caller who must tell that from the end of the table looks at error() afterwards.
Read read_all(SignalFile& file) {
  Read got;
  SignalRecord r;
  while (file.next(r)) {
    got.names.emplace_back(r.name);
    got.lrr.push_back(r.lrr);
    got.baf.push_back(r.baf);
    got.lines.push_back(file.line());
  }
  return got;
}

TEST(SignalFinalReport, EachSampleReadsItsOwnValues) {
  struct Case {
    const char* label;
    std::string text;
    const char* sample;
    std::vector<std::string> names;
    std::vector<double> lrr, baf;
    std::vector<long> lines;
  };
  const std::string wide =
      kHeader +
      "[Data]\n"
      "Name\tChr\tPosition\tS1.GType\tS1.Log R Ratio\tS1.B Allele Freq\tS2.GType\tS2.Log R Ratio\t"
      "S2.B Allele Freq\n"
      "rs1\t1\t100\tAB\t0.1\t0.5\tAA\t-0.2\t0.01\n"
      "rs2\t1\t200\tBB\t0.3\t0.99\tAB\t-0.4\t0.45\n";
  // Rows grouped by sample, as the vendor writes them; CRLF line ends and
  // section lines padded with separators, as spreadsheet programs save them.
  const std::string long_by_sample =
      "[Header]\t\r\nGSGT Version\t2.0.4\r\nNum Samples\t2\r\n[Data]\t\t\r\n"
      "SNP Name\tSample ID\tAllele1 - Top\tAllele2 - Top\tGC Score\tB Allele Freq\tLog R Ratio\r\n"
      "rs1\tS1\tA\tG\t0.81\t0.5\t0.1\r\n"
      "rs2\tS1\tG\tG\t0.77\t0.99\t0.3\r\n"
      "rs1\tS2\tA\tA\t0.80\t0.01\t-0.2\r\n"
      "rs2\tS2\tA\tG\t0.79\t0.45\t-0.4\r\n";
  // Rows grouped by marker; a sample ID that begins another's.
  const std::string long_by_marker = kHeader +
                                     "[Data]\n"
                                     "SNP Name\tSample ID\tLog R Ratio\tB Allele Freq\n"
                                     "rs1\tS1\t0.1\t0.5\n"
                                     "rs1\tS12\t0.7\t0.7\n"
                                     "rs2\tS1\tNaN\t0.99\n"
                                     "rs2\tS12\t0.8\t0.8\n"
                                     "rs3\tS1\t0.25\t0.75\n";
  const std::vector<Case> cases = {
      {"wide, second sample", wide, "S2", {"rs1", "rs2"}, {-0.2, -0.4}, {0.01, 0.45}, {11, 12}},
      {"wide, first sample", wide, "S1", {"rs1", "rs2"}, {0.1, 0.3}, {0.5, 0.99}, {11, 12}},
      {"long by sample, first", long_by_sample, "S1", {"rs1", "rs2"}, {0.1, 0.3}, {0.5, 0.99}, {6, 7}},
      {"long by sample, second", long_by_sample, "S2", {"rs1", "rs2"}, {-0.2, -0.4}, {0.01, 0.45}, {8, 9}},
      {"long by marker", long_by_marker, "S1", {"rs1", "rs2", "rs3"}, {0.1, -1000, 0.25}, {0.5, 0, 0.75},
       {11, 13, 15}},
      {"long by marker, longer ID", long_by_marker, "S12", {"rs1", "rs2"}, {0.7, 0.8}, {0.7, 0.8}, {12, 14}},
      // Without a sample ID every row is read, as from any named-column file.
      {"long, no sample asked", long_by_marker, "", {"rs1", "rs1", "rs2", "rs2", "rs3"},
       {0.1, 0.7, -1000, 0.8, 0.25}, {0.5, 0.7, 0, 0.8, 0.75}, {11, 12, 13, 14, 15}},
      {"a table after [Data] alone", "[Data]\nName\tLRR\tBAF\nrs1\t0.1\t0.5\n", "x", {"rs1"}, {0.1}, {0.5}, {3}},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("report.txt"), c.text);
    SignalFile file;
    ASSERT_TRUE(file.open(dir.file("report.txt"), c.sample)) << c.label << ": " << file.error();
    EXPECT_EQ(file.layout(), SignalLayout::Named) << c.label;
    EXPECT_EQ(file.missing_columns(), "") << c.label;
    const Read got = read_all(file);
    EXPECT_EQ(got.names, c.names) << c.label;
    EXPECT_EQ(got.lrr, c.lrr) << c.label;
    EXPECT_EQ(got.baf, c.baf) << c.label;
    EXPECT_EQ(got.lines, c.lines) << c.label;
  }
}

TEST(SignalFinalReport, ASampleNotInTheFileIsAnErrorNamingItsSamples) {
  // Ten samples exceed the eight IDs that the message spells out, so it must shorten the list and
  // give the total.
  std::string many = kHeader + "[Data]\nSNP Name\tSample ID\tB Allele Freq\tLog R Ratio\n";
  for (int s = 1; s <= 10; ++s)
    for (const char* snp : {"rs1", "rs2"}) many += std::string(snp) + "\tP" + std::to_string(s) + "\t0.5\t0\n";
  struct Case {
    const char* label;
    std::string text;
    std::string error;
  };
  // The message follows the layout: a long table lacks rows of the sample, a wide one lacks
  // columns. In the last case a title line and a row are present, but without a [Data] line they
  // do not count as a table.
  const std::vector<Case> cases = {
      {"long, two samples",
       kHeader + "[Data]\nSNP Name\tSample ID\tB Allele Freq\tLog R Ratio\nrs1\tS1\t0.5\t0\nrs1\tS2\t0.5\t0\n"
                 "rs2\tS1\t0.5\t0\nrs2\tS2\t0.5\t0\n",
       "it holds no rows of sample S9, the sample ID the file list gives; its Sample ID column names 2 "
       "sample(s): S1, S2"},
      {"long, many samples", many,
       "it holds no rows of sample S9, the sample ID the file list gives; its Sample ID column names 10 "
       "sample(s): P1, P2, P3, P4, P5, P6, P7, P8, ... (10 in all)"},
      {"long, no rows", kHeader + "[Data]\nSNP Name\tSample ID\tB Allele Freq\tLog R Ratio\n",
       "it holds no rows of sample S9, the sample ID the file list gives; its Sample ID column names 0 "
       "sample(s)"},
      {"wide", kHeader + "[Data]\nName\tS1.Log R Ratio\tS1.B Allele Freq\tS2.Log R Ratio\tS2.B Allele Freq\n"
                         "rs1\t0\t0.5\t0\t0.5\n",
       "it has no columns of sample S9, the sample ID the file list gives; its 2 Log R Ratio columns are "
       "titled with the samples S1, S2"},
      {"header without data", kHeader + "Name\tLog R Ratio\tB Allele Freq\nrs1\t0\t0.5\n",
       "its [Header] block is followed by no [Data] line, so it holds no table of values"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("report.txt"), c.text);
    SignalFile file;
    EXPECT_FALSE(file.open(dir.file("report.txt"), "S9")) << c.label;
    EXPECT_EQ(file.error(), c.error) << c.label;
    SignalRecord r;
    // After a failed open next must return false at once, so a caller who overlooks the result is
    // not given rows.
    EXPECT_FALSE(file.next(r)) << c.label;
  }
}

// A file of one sample's rows reads as such a file without the Sample ID
// column, whatever ID the file list gives; a note says when it differs.
TEST(SignalFinalReport, OneSamplesRowsAreReadUnderAnyId) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("report.txt"), kHeader +
                                                   "[Data]\nSNP Name\tSample ID\tB Allele Freq\tLog R Ratio\n"
                                                   "rs1\tS1\t0.5\t0.1\nrs2\tS1\t0.25\t0.2\n");
  struct Case {
    const char* sample;
    std::string notes;
  };
  // With one ID in the whole column a different ID in the list leads to a note. With two or more
  // IDs, as in the test before, the same mismatch makes open fail.
  const Case cases[] = {
      {"S1", ""},
      {"S2", "its Sample ID column names one sample, S1, not S2 as the file list does; its rows are read"},
  };
  for (const Case& c : cases) {
    SignalFile file;
    ASSERT_TRUE(file.open(dir.file("report.txt"), c.sample)) << file.error();
    EXPECT_EQ(file.notes(), c.notes);
    const Read got = read_all(file);
    EXPECT_EQ(got.names, (std::vector<std::string>{"rs1", "rs2"})) << c.sample;
    EXPECT_EQ(got.lrr, (std::vector<double>{0.1, 0.2})) << c.sample;
    EXPECT_EQ(got.lines, (std::vector<long>{11, 12})) << c.sample;
  }
}

// ---- compressed files -------------------------------------------------------

void write_gzip(const std::string& path, const std::string& text) {
  gzFile out = gzopen(path.c_str(), "wb");
  // ASSERT macros need a function returning void, so the writers return nothing. A failed one
  // leaves just this function and not the test that called it; the test goes on with the failure
  // recorded.
  ASSERT_NE(out, nullptr);
  // gzwrite returns the number of uncompressed bytes taken, so it is compared with the length of
  // the text and not with the file size.
  ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  // gzclose writes out what is still buffered and then the trailer, so the file is complete only
  // if this succeeds too.
  ASSERT_EQ(gzclose(out), Z_OK);
}

// bgzip's blocks hold at most 64 KiB each: a text larger than that makes
// several.
void write_bgzip(const std::string& path, const std::string& text) {
  BGZF* out = bgzf_open(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(bgzf_write(out, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // bgzf_close writes the last block and then the empty end-of-file block, the 28 bytes that the
  // tests of cut files take off again.
  ASSERT_EQ(bgzf_close(out), 0);
}

std::string signal_text(int markers) {
  std::string text = "Name\tB Allele Freq\tLog R Ratio\n";
  for (int t = 0; t < markers; ++t)
    text += "rs" + std::to_string(t) + "\t0." + std::to_string(t % 10) + "\t-0.0" + std::to_string(t % 7) + "\n";
  return text;
}

Read read_signal(const std::string& path, std::string& error) {
  SignalFile file;
  const bool opened = file.open(path);
  // The error is taken before any record is read, so it tells what open found. A fault that came
  // up later, in read_all, would not reach the caller through it.
  error = file.error();
  if (!opened) return Read();
  return read_all(file);
}

TEST(SignalCompressed, GzipAndBgzipReadAsThePlainText) {
  testutil::TempDir dir;
  const std::string text = signal_text(9000);  // about 150 KiB: three bgzip blocks
  testutil::write_file(dir.file("plain.txt"), text);
  write_gzip(dir.file("s.txt.gz"), text);
  write_bgzip(dir.file("s.txt.bgz"), text);
  // Two gzip streams one after the other read as their texts joined.
  write_gzip(dir.file("a.gz"), text.substr(0, 1000));
  // Byte 1000 falls inside the row of marker 65, right after its name, so a reader that ended a
  // line where the first stream ends would break this record.
  write_gzip(dir.file("b.gz"), text.substr(1000));
  testutil::write_file(dir.file("joined.gz"),
                       testutil::read_file(dir.file("a.gz")) + testutil::read_file(dir.file("b.gz")));
  std::string error;
  const Read plain = read_signal(dir.file("plain.txt"), error);
  // The plain reading is checked by itself first; otherwise two equally empty readings would pass
  // the comparisons below.
  ASSERT_EQ(plain.names.size(), 9000u);
  EXPECT_EQ(plain.names[8999], "rs8999");
  EXPECT_EQ(plain.lrr[8999], -0.04);
  for (const char* name : {"s.txt.gz", "s.txt.bgz", "joined.gz"}) {
    const Read got = read_signal(dir.file(name), error);
    EXPECT_EQ(error, "") << name;
    EXPECT_EQ(got.names, plain.names) << name;
    EXPECT_EQ(got.lrr, plain.lrr) << name;
    EXPECT_EQ(got.baf, plain.baf) << name;
    EXPECT_EQ(got.lines, plain.lines) << name;
  }
}

TEST(SignalCompressed, ABrokenFileIsRefusedWithItsReason) {
  testutil::TempDir dir;
  const std::string text = signal_text(9000);
  write_gzip(dir.file("s.gz"), text);
  write_bgzip(dir.file("s.bgz"), text);
  const std::string gz = testutil::read_file(dir.file("s.gz"));
  const std::string bgz = testutil::read_file(dir.file("s.bgz"));
  std::string corrupt = gz;
  // Exclusive or with a value other than 0 is sure to change the byte, while the length stays the
  // same, so this is damage and not a cut.
  corrupt[gz.size() / 2] = static_cast<char>(corrupt[gz.size() / 2] ^ 0x55);
  struct Case {
    const char* label;
    std::string bytes;
    std::string error_start;
  };
  const std::vector<Case> cases = {
      {"gzip cut mid-stream", gz.substr(0, gz.size() / 2), "the compressed data end after line "},
      {"gzip without its trailer", gz.substr(0, gz.size() - 4), "the compressed data end after line "},
      {"corrupt gzip", corrupt, "its compressed data are corrupt at byte "},
      // The end-of-file block (28 bytes) cut off: whole blocks remain.
      {"bgzip cut at a block boundary", bgz.substr(0, bgz.size() - 28),
       "the file ends after line 9001 without bgzip's end-of-file block"},
      {"bytes after the stream", gz + "junk", "holds 4 byte(s) after its compressed data"},
  };
  for (const Case& c : cases) {
    testutil::write_file(dir.file("broken.gz"), c.bytes);
    std::string error;
    const Read got = read_signal(dir.file("broken.gz"), error);
    EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << c.label << ": " << error;
    // No record may come out of a broken file, even though lines before the break could be
    // unpacked.
    EXPECT_TRUE(got.names.empty()) << c.label;
  }
}

// A table of rows by Sample ID is read line by line; compressed, it reads
// as the plain text, and compressed data that break off stop the reading
// with the reason, whichever sample is read.
TEST(SignalCompressed, ALongFinalReportReadsAsThePlainOne) {
  testutil::TempDir dir;
  // The header's 8 lines, [Data] and the titles make 10, and three samples of 3000 rows follow, so
  // the last line is 9010, the number expected for the cut bgzip file.
  std::string text = kHeader + "[Data]\nSNP Name\tSample ID\tB Allele Freq\tLog R Ratio\n";
  for (const char* sample : {"S1", "S2", "S3"})
    for (int t = 0; t < 3000; ++t)
      text += "rs" + std::to_string(t) + "\t" + sample + "\t0." + std::to_string(t % 10) + "\t-0.0" +
              std::to_string(t % 7) + "\n";
  testutil::write_file(dir.file("report.txt"), text);
  write_gzip(dir.file("report.txt.gz"), text);
  write_bgzip(dir.file("report.txt.bgz"), text);
  const std::string gz = testutil::read_file(dir.file("report.txt.gz"));
  const std::string bgz = testutil::read_file(dir.file("report.txt.bgz"));
  testutil::write_file(dir.file("cut.gz"), gz.substr(0, gz.size() * 2 / 3));
  testutil::write_file(dir.file("cut.bgz"), bgz.substr(0, bgz.size() - 28));
  // The samples a message names are kept past the lines they came on (the
  // file is longer than one buffer of lines).
  ASSERT_GT(text.size(), size_t(100000));
  // That S9 is absent is known only once all 9000 rows have been looked at, so this runs each form
  // of the file through to its end.
  for (const char* name : {"report.txt", "report.txt.gz", "report.txt.bgz"}) {
    SignalFile file;
    EXPECT_FALSE(file.open(dir.file(name), "S9")) << name;
    EXPECT_EQ(file.error(),
              "it holds no rows of sample S9, the sample ID the file list gives; its Sample ID column names 3 "
              "sample(s): S1, S2, S3")
        << name;
  }
  // S1 stands first and S3 behind 6000 rows of others, so finding the first row is immediate for
  // one and a long search for the other.
  for (const char* sample : {"S1", "S3"}) {
    SignalFile plain_file;
    ASSERT_TRUE(plain_file.open(dir.file("report.txt"), sample));
    const Read plain = read_all(plain_file);
    ASSERT_EQ(plain.names.size(), 3000u);
    for (const char* name : {"report.txt.gz", "report.txt.bgz"}) {
      SignalFile file;
      ASSERT_TRUE(file.open(dir.file(name), sample)) << name << ": " << file.error();
      const Read got = read_all(file);
      // The error is asked for after the reading, because data unpacked row by row can turn out
      // broken after open has succeeded.
      EXPECT_EQ(file.error(), "") << name;
      EXPECT_EQ(got.names, plain.names) << name;
      EXPECT_EQ(got.lrr, plain.lrr) << name;
      EXPECT_EQ(got.lines, plain.lines) << name;
    }
    // A gzip stream cut short is found while the rows are looked through
    // for a later sample (then the file is unpacked whole and says so) or
    // while they are read (then the line reader says so).
    SignalFile cut_gzip;
    // The result of open is not asserted: the break may be met in either step, and error() must
    // give the reason in both cases.
    if (cut_gzip.open(dir.file("cut.gz"), sample)) read_all(cut_gzip);
    const std::string& error = cut_gzip.error();
    // rfind with position 0 can match just at the start, so both halves are tests of how the
    // message begins.
    EXPECT_TRUE(error.rfind("the compressed data end after line ", 0) == 0 ||
                error.rfind("read error after line ", 0) == 0)
        << sample << ": " << error;
    SignalFile cut_bgzip;
    if (cut_bgzip.open(dir.file("cut.bgz"), sample)) read_all(cut_bgzip);
    // 63 is the length of the expected text; the two must be changed together.
    EXPECT_EQ(cut_bgzip.error().substr(0, 63), "the file ends after line 9010 without bgzip's end-of-file block")
        << sample;
  }
}

TEST(MarkerMapCompressed, ReadAsThePlainMap) {
  testutil::TempDir dir;
  // Markers go to chromosomes 1, 2 and 3 in turn: marker 3 is again on chromosome 1, at position
  // 300. Rows next to each other in the file therefore end up in different lists, and the
  // comparison of lines below shows whether each kept its own.
  std::string map = "Name\tChr\tPosition\tPFB\n";
  for (int t = 0; t < 5000; ++t) map += "rs" + std::to_string(t) + "\t" + std::to_string(1 + t % 3) + "\t" +
                                        std::to_string(100 * t) + "\t0.5\n";
  testutil::write_file(dir.file("map.pfb"), map);
  write_gzip(dir.file("map.pfb.gz"), map);
  write_bgzip(dir.file("map.pfb.bgz"), map);
  MarkerMap plain;
  ASSERT_TRUE(plain.read(dir.file("map.pfb")));
  for (const char* name : {"map.pfb.gz", "map.pfb.bgz"}) {
    MarkerMap m;
    ASSERT_TRUE(m.read(dir.file(name))) << name;
    EXPECT_EQ(m.path(), dir.file(name));
    for (int c = 1; c <= 3; ++c) {
      // The counts must agree before the loop starts, because it uses the count of m to index the
      // markers of plain.
      ASSERT_EQ(m.count(c), plain.count(c)) << name;
      for (int i = 0; i < m.count(c); ++i) {
        EXPECT_EQ(m.markers(c)[i].name, plain.markers(c)[i].name);
        EXPECT_EQ(m.markers(c)[i].position, plain.markers(c)[i].position);
        EXPECT_EQ(m.markers(c)[i].line, plain.markers(c)[i].line);
      }
    }
  }
  const std::string bgz = testutil::read_file(dir.file("map.pfb.bgz"));
  // Bgzip data are also valid gzip data, so the file may carry the .gz name; without the
  // end-of-file block the map has to be refused.
  testutil::write_file(dir.file("cut.pfb.gz"), bgz.substr(0, bgz.size() - 28));
  MarkerMap cut;
  EXPECT_FALSE(cut.read(dir.file("cut.pfb.gz")));
  // A failed read must not leave part of a map behind, although the rows in the blocks before the
  // cut are whole.
  for (int c = 1; c <= 22; ++c) EXPECT_EQ(cut.count(c), 0);
}

}  // namespace
