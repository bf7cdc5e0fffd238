// The signal in a VCF's FORMAT fields LRR and BAF, as array-to-VCF
// converters write it: read by marker name (the ID) for the sample asked
// for, from plain, bgzipped and gzipped text and from BCF; the faults that
// stop a reading (sample absent, no LRR or BAF field, a value that is not a
// number, a file cut short).
#include <gtest/gtest.h>
#include <htslib/bgzf.h>
#include <htslib/vcf.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "SignalFile.h"
#include "VcfSignal.h"
#include "test_util.h"

namespace {

const std::string kHeader =
    "##fileformat=VCFv4.2\n"
    "##contig=<ID=1,length=100000>\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "##FORMAT=<ID=BAF,Number=1,Type=Float,Description=\"B Allele Frequency\">\n"
    "##FORMAT=<ID=LRR,Number=1,Type=Float,Description=\"Log R Ratio\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n";

// rs1: both samples measured. rs2: S1's LRR '.'. A record without an ID is
// no marker. rs4;kgp4: the first ID names it, and its FORMAT keys come in
// another order. rs5: no BAF key. rs6: S2's BAF NaN, S1's fields cut after GT.
const std::string kRecords =
    "1\t100\trs1\tA\tG\t.\tPASS\t.\tGT:BAF:LRR\t0/1:0.5012:-0.0345\t1/1:0.99:0.125\n"
    "1\t200\trs2\tC\tT\t.\tPASS\t.\tGT:BAF:LRR\t0/0:0.01:.\t0/1:0.47:-0.2\n"
    "1\t250\t.\tC\tT\t.\tPASS\t.\tGT:BAF:LRR\t0/0:0.01:0.1\t0/1:0.47:-0.2\n"
    "1\t300\trs4;kgp4\tG\tA\t.\tPASS\t.\tLRR:GT:BAF\t0.3:0/1:0.33\t-1.5:0/0:0.0\n"
    "1\t400\trs5\tG\tA\t.\tPASS\t.\tGT:LRR\t0/1:0.2\t0/1:0.1\n"
    "1\t500\trs6\tT\tC\t.\tPASS\t.\tGT:BAF:LRR\t0/1\t0/1:NaN:0.4\n";

struct Rec {
  std::string name;
  bool missing;
  double lrr, baf;
  int position;
};

std::vector<Rec> read_all(SignalFile& file) {
  std::vector<Rec> got;
  SignalRecord r;
  while (file.next(r)) got.push_back({std::string(r.name), r.missing, r.lrr, r.baf, r.position});
  return got;
}

void write_bgzip(const std::string& path, const std::string& text) {
  BGZF* out = bgzf_open(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(bgzf_write(out, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(bgzf_close(out), 0);
}

void write_gzip(const std::string& path, const std::string& text) {
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(gz), Z_OK);
}

// The text VCF at from, written as BCF to to (htslib parses and packs it).
void write_bcf(const std::string& from, const std::string& to) {
  htsFile* in = bcf_open(from.c_str(), "r");
  ASSERT_NE(in, nullptr);
  bcf_hdr_t* hdr = bcf_hdr_read(in);
  ASSERT_NE(hdr, nullptr);
  htsFile* out = bcf_open(to.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(bcf_hdr_write(out, hdr), 0);
  bcf1_t* rec = bcf_init();
  while (bcf_read(in, hdr, rec) == 0) ASSERT_EQ(bcf_write(out, hdr, rec), 0);
  bcf_destroy(rec);
  bcf_hdr_destroy(hdr);
  hts_close(in);
  ASSERT_EQ(hts_close(out), 0);
}

TEST(VcfSignal, EachSampleReadsItsValuesByMarkerNameInEveryContainer) {
  testutil::TempDir dir;
  const std::string text = kHeader + kRecords;
  // A VCF is told by its contents, whatever its name.
  testutil::write_file(dir.file("family.txt"), text);
  write_bgzip(dir.file("family.vcf.gz"), text);
  write_gzip(dir.file("family.gz"), text);
  write_bcf(dir.file("family.txt"), dir.file("family.bcf"));
  const double m = -1000.0;
  const std::vector<Rec> s1 = {{"rs1", false, -0.0345, 0.5012, 100}, {"rs2", true, m, 0.0, 200},
                               {"rs4", false, 0.3, 0.33, 300},      {"rs5", true, m, 0.0, 400},
                               {"rs6", true, m, 0.0, 500}};
  const std::vector<Rec> s2 = {{"rs1", false, 0.125, 0.99, 100}, {"rs2", false, -0.2, 0.47, 200},
                               {"rs4", false, -1.5, 0.0, 300},   {"rs5", true, m, 0.0, 400},
                               {"rs6", true, m, 0.0, 500}};
  for (const char* name : {"family.txt", "family.vcf.gz", "family.gz", "family.bcf"}) {
    const bool bcf = std::string(name) == "family.bcf";
    EXPECT_TRUE(is_vcf_input(dir.file(name))) << name;
    for (const auto& [sample, want] : {std::make_pair("S1", s1), std::make_pair("S2", s2)}) {
      SignalFile file;
      ASSERT_TRUE(file.open(dir.file(name), sample)) << name << ": " << file.error();
      const std::vector<Rec> got = read_all(file);
      EXPECT_EQ(file.error(), "");
      EXPECT_EQ(file.notes(), "1 of its 6 records have no ID and name no marker") << name;
      ASSERT_EQ(got.size(), want.size()) << name << " " << sample;
      for (size_t i = 0; i < got.size(); ++i) {
        const std::string where = std::string(name) + " " + sample + " " + want[i].name;
        EXPECT_EQ(got[i].name, want[i].name) << where;
        EXPECT_EQ(got[i].missing, want[i].missing) << where;
        EXPECT_EQ(got[i].position, want[i].position) << where;
        // Text gives the double of the text, as a signal file does; BCF
        // holds single-precision floats.
        EXPECT_EQ(got[i].lrr, bcf && !want[i].missing ? static_cast<double>(static_cast<float>(want[i].lrr))
                                                      : want[i].lrr)
            << where;
        EXPECT_EQ(got[i].baf, bcf && !want[i].missing ? static_cast<double>(static_cast<float>(want[i].baf))
                                                      : want[i].baf)
            << where;
      }
    }
  }
  // A sample ID holding a comma (htslib's separator of sample names) is
  // read from a BCF too.
  std::string comma = kHeader;
  comma.replace(comma.find("\tS2\n"), 4, "\tS,2\n");
  testutil::write_file(dir.file("comma.vcf"), comma + kRecords);
  write_bcf(dir.file("comma.vcf"), dir.file("comma.bcf"));
  for (const auto& [sample, want] : {std::make_pair("S1", s1), std::make_pair("S,2", s2)}) {
    SignalFile file;
    ASSERT_TRUE(file.open(dir.file("comma.bcf"), sample)) << sample << ": " << file.error();
    const std::vector<Rec> got = read_all(file);
    ASSERT_EQ(got.size(), want.size()) << sample;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].lrr, want[i].missing ? want[i].lrr : static_cast<double>(static_cast<float>(want[i].lrr)))
          << sample << " " << want[i].name;
  }
  // Signal files are not taken for VCFs.
  testutil::write_file(dir.file("signal.txt"), "Name\tS1.Log R Ratio\tS1.B Allele Freq\nrs1\t0.1\t0.5\n");
  EXPECT_FALSE(is_vcf_input(dir.file("signal.txt")));
  EXPECT_FALSE(is_vcf_input(dir.file("absent.vcf")));
}

TEST(VcfSignal, FaultsStopTheReadingAndSayWhere) {
  testutil::TempDir dir;
  const std::string text = kHeader + kRecords;
  std::string big = kHeader;
  for (int t = 1; t <= 20000; ++t)
    big += "1\t" + std::to_string(100 * t) + "\trs" + std::to_string(t) + "\tA\tG\t.\tPASS\t.\tGT:BAF:LRR\t0/1:0." +
           std::to_string(t % 97) + ":-0.0" + std::to_string(t % 13) + "\t0/0:0.01:0.1\n";
  write_bgzip(dir.file("big.vcf.gz"), big);
  write_gzip(dir.file("big.gz"), big);
  const std::string bgz = testutil::read_file(dir.file("big.vcf.gz"));
  const std::string gz = testutil::read_file(dir.file("big.gz"));
  std::string no_baf = kHeader;
  no_baf.erase(no_baf.find("##FORMAT=<ID=BAF"), no_baf.find("##FORMAT=<ID=LRR") - no_baf.find("##FORMAT=<ID=BAF"));
  std::string no_signal = no_baf;
  no_signal.erase(no_signal.find("##FORMAT=<ID=LRR"), no_signal.find("#CHROM") - no_signal.find("##FORMAT=<ID=LRR"));

  struct Case {
    const char* label;
    std::string file;  // contents, or "" for a file written above
    std::string name;
    const char* sample;
    std::string error;  // what error() begins with
  };
  const std::vector<Case> cases = {
      {"absent sample", text, "a.vcf", "S9",
       "it holds no sample S9, the sample ID the file list gives; its 2 samples are S1, S2"},
      {"no BAF field", no_baf + kRecords, "b.vcf", "S1",
       "its header declares no FORMAT field BAF, so it holds no signal"},
      {"no signal fields", no_signal + kRecords, "c.vcf", "S1",
       "its header declares no FORMAT field LRR or BAF, so it holds no signal"},
      {"not a number", text + "1\t600\trs7\tA\tG\t.\tPASS\t.\tGT:BAF:LRR\t0/1:0.5:x1\t0/1:0.5:0\n", "d.vcf", "S1",
       "record 7 (1:600): LRR value x1 of sample S1 is not a number"},
      {"cut mid-record", text + "1\t600\trs7\tA\tG\t.\tPASS\t.\tGT:BAF:LRR\t0/1:0.5:0", "e.vcf", "S2",
       "record 7 (1:600): 10 tab-separated fields where the #CHROM line has 11; is the file cut short?"},
      {"bgzip without its end block", bgz.substr(0, bgz.size() - 28), "cut.vcf.gz", "S1",
       "the file ends after record 20000 without bgzip's end-of-file block"},
      {"gzip cut short", gz.substr(0, gz.size() / 2), "cut.gz", "S1", "read error after record "},
      {"no IDs", kHeader + "1\t100\t.\tA\tG\t.\tPASS\t.\tGT:BAF:LRR\t0/1:0.5:0\t0/1:0.5:0\n", "f.vcf", "S1",
       "none of its 1 records has an ID; its markers are named by the ID, the array's SNP name"},
  };
  for (const Case& c : cases) {
    testutil::write_file(dir.file(c.name), c.file);
    SignalFile file;
    EXPECT_FALSE(file.open(dir.file(c.name), c.sample)) << c.label;
    EXPECT_EQ(file.error().substr(0, c.error.size()), c.error) << c.label << ": " << file.error();
    SignalRecord r;
    EXPECT_FALSE(file.next(r)) << c.label;
  }
  // Whole, the large file reads every record.
  SignalFile whole;
  ASSERT_TRUE(whole.open(dir.file("big.vcf.gz"), "S1")) << whole.error();
  EXPECT_EQ(read_all(whole).size(), 20000u);
}

}  // namespace
