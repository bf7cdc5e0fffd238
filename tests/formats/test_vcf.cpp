// The phased VCF reader: which sites are kept, how genotypes are stored and
// counted, and the faults it reports.
#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <string>
#include <vector>

#include "PhasedVcf.h"
#include "test_util.h"

namespace {

// Feeds small VCFs, plain or bgzipped, to read_phased_vcf and checks the chromosomes, counters and
// error text that come back. Most tests give record lines only: read_text puts this header before
// them, writes in.vcf and passes it to read_vcf, which gathers all results in one Read. The header
// fixes four sample columns, so each record needs four genotypes. The sample asked for at index i
// has its two haplotypes in hap[2*i] and hap[2*i+1], whatever its column in the file.
const char* kHeader =
    "##fileformat=VCFv4.2\n"
    "##contig=<ID=1>\n##contig=<ID=2>\n##contig=<ID=chr3>\n##contig=<ID=X>\n##contig=<ID=chr22>\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\tkid\tother\n";

// The set is indexed by chromosome number, so the loop runs from 1 to 22; the empty braces clear
// every element first, which leaves 0 unselected.
ChromosomeSet all_autosomes() {
  ChromosomeSet keep{};
  for (int c = 1; c <= 22; ++c) keep[c] = true;
  return keep;
}

// Everything one call of the reader gives back, so that a test can hold it as a single const
// value. All but done are output arguments or the return value; done is filled by the callback.
struct Read {
  bool ok = false;
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  std::string error;
  std::vector<int> done;  // chromosomes reported finished, in order
};

// The callback notes each chromosome's number as the reader reports it, which lets a test compare
// the order of the reports with the order in chroms. It captures r by reference, which holds
// because it is used only during this call.
Read read_vcf(const std::string& path, const std::vector<std::string>& samples,
              const ChromosomeSet& keep = all_autosomes()) {
  Read r;
  r.ok = read_phased_vcf(path, samples, keep, r.chroms, r.counts, r.error,
                         [&](const PhasedChromosome& c) { r.done.push_back(c.number); });
  return r;
}

// Reads with the default set of all autosomes. The file is always in.vcf in dir, a name the fault
// test looks for in the error, and a second call with the same dir replaces it.
Read read_text(const testutil::TempDir& dir, const std::string& body,
               const std::vector<std::string>& samples) {
  const std::string path = dir.file("in.vcf");
  testutil::write_file(path, std::string(kHeader) + body);
  return read_vcf(path, samples);
}

// 0 is the answer for any name that is not an autosome. The whole name has to match: a leading
// zero (07) or a suffix (1_random, chr1a) gives 0, while the case of the chr prefix does not
// matter.
TEST(AutosomeNumber, NamesOfChromosomes1To22WithOrWithoutPrefix) {
  const struct {
    const char* contig;
    int number;
  } cases[] = {{"1", 1},   {"22", 22},  {"chr7", 7}, {"CHR12", 12},   {"Chr3", 3},
               {"X", 0},   {"chrX", 0}, {"23", 0},   {"0", 0},        {"07", 0},
               {"chr", 0}, {"", 0},     {"MT", 0},   {"1_random", 0}, {"chr1a", 0}};
  for (const auto& c : cases) EXPECT_EQ(autosome_number(c.contig), c.number) << c.contig;
}

TEST(PhasedVcf, KeepsBiallelicSnpsOfAutosomesAndCountsTheRest) {
  testutil::TempDir dir;
  const Read r = read_text(dir,
                           "1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
                           "1\t150\t.\tAC\tA\t.\t.\t.\tGT\t0|1\t0|1\t0|1\t0|1\n"
                           "1\t200\t.\tc\tt\t.\t.\t.\tGT\t1|0\t0|1\t1|1\t0|0\n"
                           "1\t300\trs3\tA\tC,G\t.\t.\t.\tGT\t0|2\t0|1\t0|0\t0|0\n"
                           "1\t400\trs4\tA\t<DEL>\t.\t.\t.\tGT\t0|1\t0|0\t0|0\t0|0\n"
                           "1\t500\trs5\tA\t.\t.\t.\t.\tGT\t0|0\t0|0\t0|0\t0|0\n"
                           "2\t10\trs6\tT\tC\t.\t.\t.\tGT\t0|1\t1|0\t1|1\t0|0\n"
                           "2\t10\trs6b\tT\tG\t.\t.\t.\tGT\t0|1\t1|0\t1|1\t0|0\n"
                           "chr3\t5\trs7\tG\tA\t.\t.\t.\tGT\t1|1\t0|0\t1|0\t0|0\n"
                           "X\t5\trs8\tG\tA\t.\t.\t.\tGT\t0|1\t0|0\t0|1\t0|0\n",
                           {"dad", "mum", "kid"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 3u);
  // X leaves no entry, neither here nor in chroms, as its only record is on a contig that is not
  // kept.
  EXPECT_EQ(r.done, (std::vector<int>{1, 2, 3}));
  const PhasedChromosome& c1 = r.chroms[0];
  EXPECT_EQ(c1.number, 1);
  EXPECT_EQ(c1.pos, (std::vector<long>{100, 200}));
  EXPECT_EQ(c1.id, (std::vector<std::string>{"rs1", "1:200"}));  // "." becomes C:POS
  EXPECT_EQ(c1.ref, (std::vector<char>{'A', 'C'}));              // letters upper-cased
  EXPECT_EQ(c1.alt, (std::vector<char>{'G', 'T'}));
  // dad 0|1 then 1|0: first haplotype 0, 1; second 1, 0
  EXPECT_EQ(c1.hap[0], (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(c1.hap[1], (std::vector<uint8_t>{1, 0}));
  // The kid is the third sample asked for, index 2, so its haplotypes are hap[4] and hap[5].
  EXPECT_EQ(c1.hap[4], (std::vector<uint8_t>{0, 1}));  // kid 0|0, 1|1
  EXPECT_EQ(c1.hap[5], (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(r.chroms[2].number, 3);  // "chr3"
  EXPECT_EQ(r.chroms[1].id, (std::vector<std::string>{"rs6"}));  // the first at position 10
  EXPECT_EQ(r.counts.duplicate_positions, 1);
  // Each record falls under exactly one counter: 4 kept, 1 indel, 1 multiallelic, 2 with other
  // alleles, 1 on another contig and 1 at a repeated position make 10.
  EXPECT_EQ(r.counts.records, 10);
  EXPECT_EQ(r.counts.kept, 4);
  EXPECT_EQ(r.counts.indels, 1);
  EXPECT_EQ(r.counts.multiallelic, 1);
  EXPECT_EQ(r.counts.other_alleles, 2);  // <DEL> and no ALT
  EXPECT_EQ(r.counts.other_contigs, 1);  // X
}

TEST(PhasedVcf, MissingAndUnphasedGenotypes) {
  // Per genotype of the one sample asked for: stored alleles, whether it
  // counts as missing, whether as an unphased heterozygote.
  // The reasons: haploid, an allele the SNP lacks.
  const struct {
    const char* gt;
    uint8_t first, second;
    // The last two flags give reasons within missing: a lone 1 is missing and haploid, 0|2 is
    // missing and other_allele. One bad allele discards both, as in 0|. where the 0 is not kept.
    // An unphased heterozygote keeps its alleles in written order and is only counted; 0/0 and 1/1
    // are not counted, since their order makes no difference.
    bool missing, unphased, haploid, other_allele;
  } cases[] = {
      {"0|1", 0, 1, false, false, false, false},
      {"1|0", 1, 0, false, false, false, false},
      {"0/1", 0, 1, false, true, false, false},
      {"1/0", 1, 0, false, true, false, false},
      {"0/0", 0, 0, false, false, false, false},
      {"1/1", 1, 1, false, false, false, false},
      {".|.", kMissingAllele, kMissingAllele, true, false, false, false},
      {"./.", kMissingAllele, kMissingAllele, true, false, false, false},
      {"0|.", kMissingAllele, kMissingAllele, true, false, false, false},
      {".", kMissingAllele, kMissingAllele, true, false, false, false},
      {"1", kMissingAllele, kMissingAllele, true, false, true, false},  // haploid call
      {"0|2", kMissingAllele, kMissingAllele, true, false, false, true},
      {"2/2", kMissingAllele, kMissingAllele, true, false, false, true},
      {"3|0", kMissingAllele, kMissingAllele, true, false, false, true},
  };
  testutil::TempDir dir;
  std::string body;
  // One record per case, at positions 100, 101 and so on. They must rise and differ, or the reader
  // would stop or drop a repeated position, and then index i in the haplotypes would no longer be
  // case i.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    body += "2\t" + std::to_string(100 + i) + "\t.\tA\tG\t.\t.\t.\tGT\t0|0\t0|0\t" + cases[i].gt +
            "\t0|0\n";
  const Read r = read_text(dir, body, {"kid"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  // The expected totals are summed from the table, so a new row brings its own share.
  long missing = 0, unphased = 0, haploid = 0, other_allele = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(r.chroms[0].hap[0][i], cases[i].first) << cases[i].gt;
    EXPECT_EQ(r.chroms[0].hap[1][i], cases[i].second) << cases[i].gt;
    missing += cases[i].missing;
    unphased += cases[i].unphased;
    haploid += cases[i].haploid;
    other_allele += cases[i].other_allele;
  }
  ASSERT_EQ(r.counts.sample.size(), 1u);
  // The number of rows in the table, written out; it has to change when a row is added or removed.
  EXPECT_EQ(r.counts.sample[0].genotypes, 14);
  EXPECT_EQ(r.counts.sample[0].missing, missing);
  EXPECT_EQ(r.counts.sample[0].unphased_het, unphased);
  EXPECT_EQ(r.counts.sample[0].haploid, haploid);
  EXPECT_EQ(r.counts.sample[0].other_allele, other_allele);
  EXPECT_EQ(r.counts.sample[0].no_gt, 0);
}

TEST(PhasedVcf, RecordsWithoutGtAndIdsWithABlank) {
  testutil::TempDir dir;
  const Read r = read_text(dir,
                           "1\t100\trs1 b\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
                           "1\t200\trs2\tA\tG\t.\t.\t.\tGQ\t9\t9\t9\t9\n"
                           "1\t300\trs3\tA\tG\t.\t.\t.\t.\t.\t.\t.\t.\n"
                           "1\t400\trs4\fx\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
                           {"dad", "kid"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  // An ID holding white space, be it a blank or the form feed in the last record, is replaced by
  // chromosome and position, just as a missing ID is. Records without GT stay as sites and keep
  // their IDs.
  EXPECT_EQ(r.chroms[0].id, (std::vector<std::string>{"1:100", "rs2", "rs3", "1:400"}));
  EXPECT_EQ(r.counts.blank_ids, 2);
  // Only the first such ID is kept, in its original form, while blank_ids counts both.
  EXPECT_EQ(r.counts.first_blank_id, "rs1 b");
  for (const VcfSampleCounts& c : r.counts.sample) {
    EXPECT_EQ(c.genotypes, 4);
    // Records 2 and 3 have no GT, one having only GQ and the other an empty FORMAT. They count
    // under no_gt and under missing as well, for every sample.
    EXPECT_EQ(c.no_gt, 2);
    EXPECT_EQ(c.missing, 2);
  }
  EXPECT_EQ(r.chroms[0].hap[2], (std::vector<uint8_t>{0, kMissingAllele, kMissingAllele, 0}));
}

// An empty FORMAT key before GT leaves htslib a GT field of no type, on
// which it would end the process: the record has no genotypes.
TEST(PhasedVcf, AGtFieldOfNoTypeIsNoGenotype) {
  testutil::TempDir dir;
  const Read r = read_text(dir,
                           "1\t100\trs1\tA\tG\t.\t.\t.\t:GT\t0/1\t.\t0|0\t1|0\n"
                           "1\t200\trs2\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
                           {"dad", "kid"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  // The first record is stored as missing although dad's column reads 0/1, and the second is read
  // as usual: such a record does not end the reading.
  EXPECT_EQ(r.chroms[0].hap[0], (std::vector<uint8_t>{kMissingAllele, 0}));
  EXPECT_EQ(r.counts.sample[0].no_gt, 1);
}

TEST(PhasedVcf, SamplesComeInTheOrderAskedFor) {
  testutil::TempDir dir;
  // The order asked for differs from the header's, and other (1|0) and dad (0|1) are mirror
  // images, so swapped samples or swapped haplotypes would both show.
  const Read r = read_text(dir, "1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
                           {"kid", "other", "dad"});
  ASSERT_TRUE(r.ok) << r.error;
  const PhasedChromosome& c = r.chroms[0];
  ASSERT_EQ(c.hap.size(), 6u);
  EXPECT_EQ(c.hap[0][0], 0);  // kid 0|0
  EXPECT_EQ(c.hap[2][0], 1);  // other 1|0
  EXPECT_EQ(c.hap[3][0], 0);
  EXPECT_EQ(c.hap[4][0], 0);  // dad 0|1
  EXPECT_EQ(c.hap[5][0], 1);
}

TEST(PhasedVcf, ChromosomesNotAskedForAreCountedApart) {
  testutil::TempDir dir;
  const std::string path = dir.file("in.vcf");
  testutil::write_file(path, std::string(kHeader) +
                                 "1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
                                 "2\t100\trs2\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n");
  ChromosomeSet keep{};
  keep[2] = true;
  const Read r = read_vcf(path, {"dad"}, keep);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  EXPECT_EQ(r.chroms[0].number, 2);
  // Chromosome 1 is an autosome the caller left out, so its record counts as unselected;
  // other_contigs is for names that are no autosome, such as X.
  EXPECT_EQ(r.counts.unselected, 1);
  EXPECT_EQ(r.counts.other_contigs, 0);
}

TEST(PhasedVcf, ReadsBgzippedFiles) {
  testutil::TempDir dir;
  const std::string path = dir.file("in.vcf.gz");
  const std::string text =
      std::string(kHeader) + "chr22\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n";
  BGZF* f = bgzf_open(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(bgzf_write(f, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // The file has to be closed before it is read, since closing writes out the buffered data and
  // the end-of-file block.
  ASSERT_EQ(bgzf_close(f), 0);
  const Read r = read_vcf(path, {"mum"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  EXPECT_EQ(r.chroms[0].number, 22);
  EXPECT_EQ(r.chroms[0].hap[0][0], 1);
}

// Positions may repeat within a chromosome, where the later record is dropped and counted, but
// they may not fall, and a chromosome's records must stand together. Record numbers in the
// messages start at 1 and leave out the header.
TEST(PhasedVcf, FaultsNameTheFileTheRecordAndWhatIsWrong) {
  const struct {
    const char* body;
    std::vector<std::string> samples;
    const char* message;
  } cases[] = {
      {"1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
       {"dad", "uncle"},
       "sample uncle of the family is not in the file"},
      {"1\t200\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
       "1\t100\trs2\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
       {"dad"},
       "record 2 (1:100): position 100 comes after position 200"},
      {"1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
       "2\t100\trs2\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n"
       "1\t300\trs3\tA\tG\t.\t.\t.\tGT\t0|1\t1|1\t0|0\t1|0\n",
       {"dad"},
       "record 3 (1:300): chromosome 1 appears again after other contigs"},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, so no file is left over from the case before.
    testutil::TempDir dir;
    const Read r = read_text(dir, c.body, c.samples);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_NE(r.error.find(dir.file("in.vcf")), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  testutil::TempDir dir;
  const Read missing = read_vcf(dir.file("none.vcf"), {"dad"});
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("none.vcf could not be opened"), std::string::npos) << missing.error;
  // A header that names a sample twice says which; one without a #CHROM
  // line says so.
  testutil::write_file(dir.file("twice.vcf"),
                       "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\t"
                       "FORMAT\ta\tb\ta\n");
  // Columns count from 1 and include the nine fixed ones, CHROM to FORMAT: the samples a, b, a
  // stand in columns 10, 11 and 12.
  EXPECT_TRUE(testutil::tells(read_vcf(dir.file("twice.vcf"), {"a"}).error,
                              {dir.file("twice.vcf"), "sample a", "twice", "columns 10 and 12"}));
  testutil::write_file(dir.file("junk.vcf"), "not a vcf\n");
  const Read junk = read_vcf(dir.file("junk.vcf"), {"dad"});
  EXPECT_FALSE(junk.ok);
  // Only the file's name is required here; the wording of the fault is left open.
  EXPECT_NE(junk.error.find("junk.vcf"), std::string::npos) << junk.error;
}

}  // namespace
