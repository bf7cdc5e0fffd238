// famprep run as a program on inputs that are wrong in ways a reader could
// miss: compressed files cut short or damaged, VCF records cut short,
// genotypes that cannot be used, pedigrees that cannot be, overlong lines.
// Each stops with status 1, a message that says what is wrong, and no
// output; the few that can be read are read and counted.
#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LineReader.h"
#include "test_util.h"

namespace {

// Feeds famprep damaged, cut or contradictory inputs and checks that it stops with the right
// message and leaves no output, or that it reads what is still readable and counts what it
// dropped. A Family object writes a valid VCF and .fam into its own folder; a test then replaces
// one file, calls famprep() and hands the result to expect_stop() or compares the files through
// out(). bgzip_parts() and gzip() make real compressed bytes for the tests to cut or alter. The
// messages give record and line numbers, so the expected texts depend on the three records in
// kChr1 and the one in kChr2.
const char* kHeader =
    "##fileformat=VCFv4.2\n"
    "##contig=<ID=chr1>\n##contig=<ID=chr2>\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\tkid\n";
const char* kChr1 =
    "chr1\t100\trs1\tA\tG\t.\tPASS\t.\tGT\t0|1\t1|1\t0|1\n"
    "chr1\t200\t.\tC\tT\t.\tPASS\t.\tGT\t1|0\t0|0\t1|0\n"
    "chr1\t300\trs3\tG\tA\t.\tPASS\t.\tGT\t0|0\t0|1\t0|1\n";
const char* kChr2 = "chr2\t50\trs4\tT\tC\t.\tPASS\t.\tGT\t0|1\t0|0\t1|0\n";
// All three samples form one family, so famprep needs no --family here, and parents stand before
// their child because another order is refused.
const char* kFam = "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 2 -9\n";

// The BGZF end-of-file block bgzip writes last.
const size_t kEofBlock = 28;

// text as bgzip writes it, with one block per part and the end-of-file block.
std::string bgzip_parts(const testutil::TempDir& dir, const std::vector<std::string>& parts) {
  // Flushing after each part ends its block, so a part's end is a known block boundary that a test
  // can cut at. The file must be closed before it is read back, since closing writes the
  // end-of-file block.
  const std::string path = dir.file("parts.gz");
  BGZF* f = bgzf_open(path.c_str(), "w");
  if (!f) return std::string();
  for (const std::string& p : parts) {
    if (bgzf_write(f, p.data(), p.size()) != static_cast<ssize_t>(p.size()) || bgzf_flush(f) != 0)
      break;
  }
  bgzf_close(f);
  return testutil::read_file(path);
}

std::string gzip(const testutil::TempDir& dir, const std::string& text) {
  testutil::write_file(dir.file("plain.gz.txt"), text);
  // With -n the file name and time stay out of the gzip header, so equal text gives equal bytes.
  // gzip replaces its input with a file of the same name plus .gz, which is the one read next.
  testutil::run("/usr/bin/gzip", {"-n", "-f", "plain.gz.txt"}, dir.path());
  return testutil::read_file(dir.file("plain.gz.txt.gz"));
}

// Holds a valid input set in a folder of its own, so that a test changes one thing and any failure
// comes from that change. The extra arguments are appended to the three required ones.
struct Family {
  testutil::TempDir dir;
  Family() {
    testutil::write_file(dir.file("in.vcf"), std::string(kHeader) + kChr1 + kChr2);
    testutil::write_file(dir.file("in.fam"), kFam);
  }
  testutil::RunResult famprep(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(FAMPREP_BIN, args, dir.path());
  }
  std::string out(const std::string& name) const {
    return testutil::read_file(dir.file("out/" + name));
  }
  // Status 1, the message, nothing on stdout and no file in out/.
  void expect_stop(const testutil::RunResult& r, const std::string& message,
                   const std::string& label) const {
    EXPECT_EQ(r.status, 1) << label << "\n" << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << label << "\n" << r.err;
    EXPECT_EQ(r.out, "") << label;
    // A failed run may leave the output folder behind, but any entry in it is reported as a
    // failure.
    if (testutil::file_exists(dir.file("out")))
      for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
        ADD_FAILURE() << label << ": left " << e.path();
  }
};

TEST(FamprepInputs, CompressedFilesCutShortOrDamagedStop) {
  const std::string text = std::string(kHeader) + kChr1 + kChr2;
  struct Case {
    const char* label;
    // A plain function pointer, so the lambdas below cannot capture anything: each gets the folder
    // and the plain text as arguments and returns the bytes to store as in.vcf.
    std::string (*make)(const testutil::TempDir&, const std::string&);
    const char* message;
  };
  const Case cases[] = {
      // Cut at the boundary after chromosome 1's block: every block unpacks.
      {"bgzip cut at a block boundary",
       [](const testutil::TempDir& d, const std::string&) {
         const std::string whole =
             bgzip_parts(d, {std::string(kHeader) + kChr1, kChr2});
         // Both data blocks but not the end-of-file block, then chromosome
         // 2's block too: the reader must not take chromosome 1 alone.
         return whole.substr(0, whole.size() - kEofBlock);
       },
       "VCF file in.vcf: the file ends after record 4 without bgzip's end-of-file block: the "
       "file is cut short"},
      {"bgzip cut after the first block",
       [](const testutil::TempDir& d, const std::string&) {
         // The result is a perfectly readable file of chromosome 1 with 3 records. Only the absent
         // end-of-file block shows that more was to follow.
         const std::string first = bgzip_parts(d, {std::string(kHeader) + kChr1});
         return first.substr(0, first.size() - kEofBlock);
       },
       "the file ends after record 3 without bgzip's end-of-file block"},
      {"bgzip cut inside a block",
       [](const testutil::TempDir& d, const std::string&) {
         // The header has a block of its own and stays whole, so the failure comes at the first
         // record and the count is 0. The cut takes the end-of-file block and the last 20 bytes of
         // the data block, its 8-byte checksum and length included.
         const std::string whole = bgzip_parts(d, {std::string(kHeader), std::string(kChr1) + kChr2});
         return whole.substr(0, whole.size() - kEofBlock - 20);
       },
       "VCF file in.vcf: read error after record 0 (truncated or corrupt file?)"},
      {"bgzip with a damaged byte",
       [](const testutil::TempDir& d, const std::string&) {
         std::string whole = bgzip_parts(d, {std::string(kHeader), std::string(kChr1) + kChr2});
         // A block ends in 8 bytes of checksum and length, so 12 bytes before its end is the
         // compressed data itself. XOR with a value other than zero is certain to change the byte.
         whole[whole.size() - kEofBlock - 12] ^= 0x55;  // inside the compressed data
         return whole;
       },
       "VCF file in.vcf: read error after record 0 (truncated or corrupt file?)"},
      {"gzip cut short in its header",
       [](const testutil::TempDir& d, const std::string& t) {
         const std::string whole = gzip(d, t);
         return whole.substr(0, whole.size() - 12);
       },
       "VCF file in.vcf: the header could not be read: read error after line 0 (truncated or "
       "corrupt compressed file?)"},
      {"gzip cut short among the records",
       [](const testutil::TempDir& d, const std::string&) {
         // Enough records for htslib to read the header before the cut.
         std::string text = kHeader;
         for (int pos = 1; pos <= 20000; ++pos)
           text += "chr1\t" + std::to_string(pos) + "\t.\tA\tG\t.\t.\t.\tGT\t0|1\t1|0\t0|0\n";
         const std::string whole = gzip(d, text);
         // How many records come out before the cut depends on the compression, so the expected
         // message stops just before the number.
         return whole.substr(0, whole.size() / 2);
       },
       "VCF file in.vcf: read error after record "},
  };
  for (const Case& c : cases) {
    Family f;
    const std::string bytes = c.make(f.dir, text);
    // If a tool failed and gave no bytes, cutting would again give an empty string; this stops the
    // test before an empty file is taken for a damaged one.
    ASSERT_FALSE(bytes.empty()) << c.label;
    // The compressed bytes keep the name in.vcf, so famprep has to recognise them by content and
    // not by extension.
    testutil::write_file(f.dir.file("in.vcf"), bytes);
    f.expect_stop(f.famprep(), c.message, c.label);
  }
  // The whole bgzip file of two blocks reads as the plain one.
  Family f;
  ASSERT_EQ(f.famprep().status, 0);
  // The results from the plain file are kept in strings because the next run writes to the same
  // folder.
  const std::string ped1 = f.out("chr1.ped"), ped2 = f.out("chr2.ped");
  testutil::write_file(f.dir.file("in.vcf"), bgzip_parts(f.dir, {std::string(kHeader) + kChr1, kChr2}));
  const testutil::RunResult whole = f.famprep();
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(f.out("chr1.ped"), ped1);
  EXPECT_EQ(f.out("chr2.ped"), ped2);
}

// A stream has no end to look at first; its last block tells all the same.
TEST(FamprepInputs, BgzipStreamCutAtABlockBoundaryStops) {
  Family f;
  const std::string whole = bgzip_parts(f.dir, {std::string(kHeader) + kChr1, kChr2});
  testutil::write_file(f.dir.file("cut.vcf.gz"), whole.substr(0, whole.size() - kEofBlock));
  testutil::write_file(f.dir.file("whole.vcf.gz"), whole);
  // The shell takes the word after the command as $0, here the famprep program, and the next as
  // $1, the file. famprep stands last in the pipe, so its exit status is the one the shell
  // returns.
  const std::string command = "cat \"$1\" | \"$0\" --vcf - --fam in.fam --out out";
  const testutil::RunResult cut =
      testutil::run("/bin/sh", {"-c", command, FAMPREP_BIN, "cut.vcf.gz"}, f.dir.path());
  f.expect_stop(cut, "VCF file -: the file ends after record 4 without bgzip's end-of-file block",
                "stream");
  const testutil::RunResult good =
      testutil::run("/bin/sh", {"-c", command, FAMPREP_BIN, "whole.vcf.gz"}, f.dir.path());
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "1 2\n");
}

TEST(FamprepInputs, RecordsCutShortOrMalformedStop) {
  const std::string body = std::string(kChr1) + kChr2;
  // Record numbers count data lines from 1, so the line added after kChr1 is record 4 and an empty
  // line after all four is record 5. With 13 fields the expected message ends in a newline right
  // after the 12, which means that the question about a file cut short must not follow there.
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      // Cut inside the fixed fields of the last record: htslib alone would
      // take "chr2 50 rs" as a site without ALT and genotypes.
      {"cut in the fixed fields", std::string(kHeader) + kChr1 + "chr2\t50\trs",
       "VCF file in.vcf record 4: 3 tab-separated fields where the #CHROM line has 12; is the "
       "file cut short?"},
      {"cut after the contig", std::string(kHeader) + kChr1 + "chr2",
       "record 4: 1 tab-separated field where the #CHROM line has 12"},
      {"cut among the genotypes", std::string(kHeader) + kChr1 + "chr2\t50\trs4\tT\tC\t.\tPASS\t.\tGT\t0|1",
       "record 4: 10 tab-separated fields where the #CHROM line has 12"},
      {"a field too many", std::string(kHeader) + kChr1 + "chr2\t50\trs4\tT\tC\t.\tPASS\t.\tGT\t0|1\t0|0\t1|0\t0|0\n",
       "record 4: 13 tab-separated fields where the #CHROM line has 12\n"},
      {"an empty line", std::string(kHeader) + body + "\n",
       "record 5: an empty line where the #CHROM line has 12"},
      {"a sample named twice",
       std::string(kHeader).replace(std::string(kHeader).find("\tkid"), 4, "\tdad") + body,
       "VCF file in.vcf: sample dad is named twice in the #CHROM line (columns 10 and 12)"},
  };
  for (const auto& c : cases) {
    Family f;
    testutil::write_file(f.dir.file("in.vcf"), c.text);
    f.expect_stop(f.famprep(), c.message, c.label);
  }
}

TEST(FamprepInputs, MembersWithoutUsableGenotypesStop) {
  auto replace_all = [](std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the search text
    // is not replaced again without end.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  const std::string body = std::string(kChr1) + kChr2;
  // kid's genotype closes every line: "0|1" becomes the haploid "0".
  std::string haploid_kid;
  // Taking 2 off the length drops the last two characters before the newline: a line ending in
  // "1|0" then ends in "1". This relies on kid being the last column and on each line ending in a
  // newline.
  for (size_t start = 0, nl; (nl = body.find('\n', start)) != std::string::npos; start = nl + 1)
    haploid_kid += body.substr(start, nl - start - 2) + "\n";
  // Each row makes one member unusable and names the reason counted. Mum's genotypes go missing
  // through three replacements that cover four lines, since the SNPs at chr1 200 and chr2 50 both
  // end in 0|0 and 1|0. The last row loses one of her 4 calls; 75% passes the default of 50%, so
  // it sets --min-called to 0.8.
  const struct {
    const char* label;
    std::string header;
    std::string body;
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {"no GT field",
       replace_all(kHeader, "ID=GT,", "ID=GQ,"),
       replace_all(body, "\tGT\t", "\tGQ\t"),
       {},
       "sample dad has 0 usable genotypes at the 4 kept SNPs (0%), fewer than the 50% needed "
       "(--min-called 0.5): 4 at records without a GT field; the VCF holds no genotypes (GT) for "
       "it"},
      {"haploid genotypes on autosomes", kHeader, haploid_kid, {},
       "sample kid has 0 usable genotypes at the 4 kept SNPs (0%), fewer than the 50% needed "
       "(--min-called 0.5): 4 haploid"},
      {"every genotype missing",
       kHeader,
       replace_all(replace_all(replace_all(body, "\t1|1\t0|1\n", "\t./.\t0|1\n"),
                               "\t0|0\t1|0\n", "\t./.\t1|0\n"),
                   "\t0|1\t0|1\n", "\t./.\t0|1\n"),
       {},
       "sample mum has 0 usable genotypes at the 4 kept SNPs (0%), fewer than the 50% needed "
       "(--min-called 0.5): 4 missing"},
      {"below a share asked for",
       kHeader,
       replace_all(body, "\t1|1\t0|1\n", "\t./.\t0|1\n"),
       {"--min-called", "0.8"},
       "sample mum has 3 usable genotypes at the 4 kept SNPs (75%), fewer than the 80% needed "
       "(--min-called 0.8): 1 missing"},
  };
  for (const auto& c : cases) {
    Family f;
    testutil::write_file(f.dir.file("in.vcf"), c.header + c.body);
    f.expect_stop(f.famprep(c.extra), c.message, c.label);
  }
  // --min-called 0 lets a member without any through, said per member.
  Family f;
  testutil::write_file(f.dir.file("in.vcf"), kHeader + haploid_kid);
  const testutil::RunResult r = f.famprep({"--min-called", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("sample kid: 4 of 4 genotypes missing (written 0 0): 4 haploid"),
            std::string::npos)
      << r.err;
  // Kid keeps a line although no genotype is usable, with 0 0 for the SNP, so the .ped still has
  // one line per member.
  EXPECT_EQ(f.out("chr2.ped"), "F1 dad 0 0 1 -9 T C\nF1 mum 0 0 2 -9 T T\nF1 kid dad mum 2 -9 0 0\n");
}

// What can be read is read: the outputs checked by hand.
TEST(FamprepInputs, OddButReadableRecordsAreWrittenAndCounted) {
  // A second ALT allele named at a biallelic SNP is no allele of it.
  {
    Family f;
    std::string vcf = std::string(kHeader) + kChr1 + kChr2;
    // Dad's and mum's calls are part of the search text because together with kid's they occur in
    // this order at rs4 alone; just the first three characters, dad's genotype, are replaced. With
    // one ALT allele the valid numbers are 0 and 1, so 0|2 is dropped whole, its valid 0 included.
    vcf.replace(vcf.find("0|1\t0|0\t1|0\n"), 3, "0|2");  // dad at rs4
    testutil::write_file(f.dir.file("in.vcf"), vcf);
    const testutil::RunResult r = f.famprep();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.out("chr2.ped"), "F1 dad 0 0 1 -9 0 0\nF1 mum 0 0 2 -9 T T\nF1 kid dad mum 2 -9 C T\n");
    EXPECT_NE(r.err.find("sample dad: 1 of 4 genotypes missing (written 0 0): 1 naming an allele "
                         "the SNP lacks (0|2 at a biallelic SNP)"),
              std::string::npos)
        << r.err;
  }
  // An ID with a blank would split velmora's map line in two.
  {
    Family f;
    std::string vcf = std::string(kHeader) + kChr1 + kChr2;
    vcf.replace(vcf.find("\trs3\t"), 5, "\trs3 x\t");
    testutil::write_file(f.dir.file("in.vcf"), vcf);
    const testutil::RunResult r = f.famprep();
    ASSERT_EQ(r.status, 0) << r.err;
    // The third SNP loses its ID and gets the same form of name as the one at 200, which never had
    // one.
    EXPECT_EQ(f.out("chr1.map"), "1\trs1\t0\t100\n1\t1:200\t0\t200\n1\t1:300\t0\t300\n");
    EXPECT_NE(r.err.find("warning: 1 SNP IDs hold a blank (the first: 'rs3 x'); written as C:POS"),
              std::string::npos)
        << r.err;
  }
  // Without ##contig lines (bcftools reads such files) the same files come out.
  {
    Family f;
    ASSERT_EQ(f.famprep().status, 0);
    std::vector<std::string> with;
    for (const char* n : {"chr1.map", "chr1.ped", "chr2.map", "chr2.ped"}) with.push_back(f.out(n));
    std::string header = kHeader;
    // The length erased is that of the two ##contig lines, which stand next to each other in
    // kHeader. If those lines change, this text has to change with them.
    header.erase(header.find("##contig"), std::string("##contig=<ID=chr1>\n##contig=<ID=chr2>\n").size());
    testutil::write_file(f.dir.file("in.vcf"), header + kChr1 + kChr2);
    const testutil::RunResult r = f.famprep();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 2\n");
    size_t k = 0;
    for (const char* n : {"chr1.map", "chr1.ped", "chr2.map", "chr2.ped"})
      EXPECT_EQ(f.out(n), with[k++]) << n;
  }
}

TEST(FamprepInputs, PedigreesThatCannotBeStop) {
  // Several rows break more than one rule, and the message fixes which is reported. In the cycle
  // dad also stands before his own father kid, yet the cycle is named; in the first misordered
  // pedigree kid precedes both parents and the father is named. Kid has sex 1 in the cycle, so
  // that being a father is no fault in itself.
  const struct {
    const char* label;
    const char* fam;
    const char* message;
  } cases[] = {
      {"own parent", "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid kid mum 2 -9\n",
       "in.fam line 3: kid is listed as its own father"},
      {"one parent twice", "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad dad 2 -9\n",
       "in.fam line 3: kid has dad as both father and mother"},
      {"unknown parent", "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad ghost 2 -9\n",
       "in.fam line 3: the mother of kid, ghost, is not an individual of family F1; list the "
       "parent too, or write 0"},
      {"father and mother swapped", "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid mum dad 2 -9\n",
       "in.fam line 3: the father of kid, mum, has sex 2 (female) on line 2; are father and "
       "mother swapped?"},
      {"a mother who is male", "F1 dad 0 0 1 -9\nF1 mum 0 0 1 -9\nF1 kid dad mum 2 -9\n",
       "in.fam line 3: the mother of kid, mum, has sex 1 (male) on line 2"},
      {"a cycle", "F1 dad kid 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 1 -9\n",
       "in.fam: the parents form a cycle: dad (line 1) is a child of kid (line 3), a child of "
       "dad; no one can be their own ancestor"},
      {"child first", "F1 kid dad mum 2 -9\nF1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\n",
       "in.fam line 1: kid is listed before its father dad (line 2); list parents before their "
       "children"},
      {"child before its mother", "F1 dad 0 0 1 -9\nF1 kid dad mum 2 -9\nF1 mum 0 0 2 -9\n",
       "in.fam line 2: kid is listed before its mother mum (line 3)"},
  };
  for (const auto& c : cases) {
    Family f;
    testutil::write_file(f.dir.file("in.fam"), c.fam);
    f.expect_stop(f.famprep(), c.message, c.label);
  }
  // Unknown sex (0) contradicts no role, and a parent of 0 is none.
  Family f;
  // Both parents have unknown sex, and kid's mother is 0, which must not be looked up as an
  // individual named 0.
  testutil::write_file(f.dir.file("in.fam"), "F1 dad 0 0 0 -9\nF1 mum 0 0 0 -9\nF1 kid dad 0 2 -9\n");
  const testutil::RunResult r = f.famprep();
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FamprepInputs, OverlongLinesAndNamesAreBounded) {
  // A .fam line past the bound stops the reading, with a message of
  // bounded length.
  {
    Family f;
    testutil::write_file(f.dir.file("in.fam"),
                         std::string(kFam) + "F1 " + std::string(LineReader::kMaxLineBytes, 'x') + " 0 0 1 -9\n");
    const testutil::RunResult r = f.famprep();
    f.expect_stop(r, "family file in.fam: line 4 is longer than 16 MiB", ".fam line");
    // The bound shows that the line itself is not echoed: printing it would take more than 16
    // million characters.
    EXPECT_LT(r.err.size(), 4000u);
  }
  // A long name that is read is shortened wherever a message shows it.
  {
    Family f;
    // One MiB is far below the line limit, so the line is read and the fault is found later, when
    // the sample is looked up. The message shows 40 characters and three dots in place of the full
    // name.
    const std::string name(1 << 20, 'n');
    testutil::write_file(f.dir.file("in.fam"), std::string(kFam) + "F1 " + name + " 0 0 1 -9\n");
    const testutil::RunResult r = f.famprep();
    f.expect_stop(r, "sample " + std::string(40, 'n') + "... of the family is not in the file",
                  "long name");
    EXPECT_LT(r.err.size(), 4000u);
  }
  // So is a long word of a segment file.
  {
    Family f;
    // The long word stands in the haplotype column, where 1 or 2 is expected.
    testutil::write_file(f.dir.file("seg.ibd"),
                         "dad\t" + std::string(1 << 20, 'h') + "\tkid\t1\tchr1\t100\t300\t1.0\n");
    const testutil::RunResult r = f.famprep({"--ibd", "seg.ibd"});
    f.expect_stop(r, "seg.ibd line 1: haplotype '" + std::string(40, 'h') +
                         "...' of sample dad is neither 1 nor 2",
                  "long IBD word");
    EXPECT_LT(r.err.size(), 4000u);
  }
}

TEST(FamprepInputs, SegmentFilesCutShortStop) {
  const std::string ibd = "dad\t1\tkid\t1\tchr1\t100\t300\t1.0\n";
  const std::string ibd2 = "mum\t2\tkid\t2\tchr1\t100\t200\t0.5\n";
  const std::string match = "F1 dad\tF1 kid\t1\t100 300\trs1 rs3\t3\t0\tMB\t0\t0\t0\n";
  // The parts become one block each and hold complete, valid lines, so both lines are read and
  // nothing but the end-of-file block can reveal the cut.
  const struct {
    const char* option;
    const char* file;
    std::vector<std::string> parts;
    const char* message;
  } cases[] = {
      {"--ibd", "seg.ibd.gz", {ibd, ibd2},
       "IBD segment file seg.ibd.gz: the file ends after line 2 without bgzip's end-of-file block"},
      {"--match", "seg.match.gz", {match, match},
       "MATCH file seg.match.gz: the file ends after line 2 without bgzip's end-of-file block"},
  };
  for (const auto& c : cases) {
    Family f;
    const std::string whole = bgzip_parts(f.dir, c.parts);
    testutil::write_file(f.dir.file(c.file), whole.substr(0, whole.size() - kEofBlock));
    f.expect_stop(f.famprep({c.option, c.file}), c.message, c.option);
    testutil::write_file(f.dir.file(c.file), whole);
    // The same bytes with their last block are accepted, which proves that the missing block was
    // the sole reason for the stop above.
    EXPECT_EQ(f.famprep({c.option, c.file}).status, 0) << c.option;
  }
}

}  // namespace
