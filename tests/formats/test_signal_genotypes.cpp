// Genotypes from the genotype columns of signal files: the layouts, the
// codings and how alleles become 0 and 1, the markers kept and left out,
// and the faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignalGenotypes.h"
#include "test_util.h"

namespace {

// The autosomes: X, read when asked for, is tested with the sexes' rules.
ChromosomeSet all_chromosomes() {
  // The set is indexed by chromosome number, so index 0 stands for no chromosome and is switched
  // off after the fill.
  ChromosomeSet keep{};
  keep.fill(true);
  keep[0] = false;
  keep[kChromosomeX] = false;
  return keep;
}

// What one call of read_signal_genotypes returned and filled in. When ok is false the tests look
// at error alone.
struct Read {
  bool ok = false;
  std::string error;
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  SignalGenotypeCounts extra;
};

// Writes files (name, text) into dir and reads the members (file, sample).
Read read_in(const testutil::TempDir& dir,
             const std::vector<std::pair<std::string, std::string>>& files,
             const std::vector<std::pair<std::string, std::string>>& members,
             const std::string& map = std::string()) {
  for (const auto& f : files) testutil::write_file(dir.file(f.first), f.second);
  std::vector<SignalGenotypeSource> sources;
  // The order of the members is kept: it is the k of genotypes() below and the index into
  // counts.sample. Two members may name the same file with different sample IDs.
  for (const auto& m : members) sources.push_back({dir.file(m.first), m.second});
  Read r;
  // An empty map name is passed on as it is, since joining it to the directory would turn "no map"
  // into a path.
  r.ok = read_signal_genotypes(sources, map.empty() ? map : dir.file(map), all_chromosomes(),
                               r.chroms, r.counts, r.extra, r.error, nullptr);
  return r;
}

// Member k's genotypes on chromosome c as "ab" per site (0, 1, or . when
// missing), separated by blanks.
std::string genotypes(const Read& r, size_t c, size_t k) {
  std::string out;
  const PhasedChromosome& chrom = r.chroms[c];
  for (size_t i = 0; i < chrom.sites(); ++i) {
    if (i) out += ' ';
    for (int h = 0; h < 2; ++h) {
      // Each member has two neighbouring rows in hap, so member 0 reads rows 0 and 1 and member 1
      // reads rows 2 and 3.
      const uint8_t a = chrom.hap[2 * k + h][i];
      // Alleles are stored as the numbers 0 and 1 and need shifting to become digits. The missing
      // code is no such number and is tested for first.
      out += a == kMissingAllele ? '.' : static_cast<char>('0' + a);
    }
  }
  return out;
}

TEST(SignalGenotypes, ArrayExportOneFilePerSample) {
  testutil::TempDir dir;
  // Sorted by position within chromosome; a CN probe without a call, a
  // marker on X, a second marker at one position, a no call as "--".
  const std::string title = "Name\tChr\tPosition\tS.GType\tS.Log R Ratio\tS.B Allele Freq\n";
  // This file starts with rs3 and the mother's with rs1, so genotypes must be matched by marker
  // and not by row, and the sites put in order of position.
  const std::string dad = title +
                          "rs3\t1\t300\tBB\t0.1\t1\n"
                          "rs1\t1\t100\tAA\t0.1\t0\n"
                          "rs2\t1\t200\tAB\t0.0\t0.5\n"
                          "rs2b\t1\t200\tAB\t0.0\t0.5\n"
                          "cnvi1\t1\t250\tNC\t0.0\t0\n"
                          "rsX\tX\t10\tAA\t0\t0\n"
                          "rs9\tchr2\t50\tBA\t0\t0.5\n";
  const std::string mum = title +
                          "rs1\t1\t100\tAB\t0.1\t0.5\n"
                          "rs2\t1\t200\t--\t0\t0.5\n"
                          "rs2b\t1\t200\tAA\t0.0\t0.5\n"
                          "rs3\t1\t300\tbb\t0.1\t1\n"
                          "cnvi1\t1\t250\tNC\t0.0\t0\n"
                          "rsX\tX\t10\tAA\t0\t0\n"
                          "rs9\tchr2\t50\tAA\t0\t0\n";
  const Read r = read_in(dir, {{"dad.txt", dad}, {"mum.txt", mum}},
                         {{"dad.txt", "dad"}, {"mum.txt", "mum"}});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 2u);
  EXPECT_EQ(r.chroms[0].number, 1);
  EXPECT_EQ(r.chroms[0].pos, (std::vector<long>{100, 200, 300}));
  EXPECT_EQ(r.chroms[0].id, (std::vector<std::string>{"rs1", "rs2", "rs3"}));
  // A and B calls do not say which bases they mean, so allele 0 is written as 1 and allele 1 as 2.
  EXPECT_EQ(std::string(r.chroms[0].ref.begin(), r.chroms[0].ref.end()), "111");
  EXPECT_EQ(std::string(r.chroms[0].alt.begin(), r.chroms[0].alt.end()), "222");
  EXPECT_EQ(genotypes(r, 0, 0), "00 01 11");
  // A no call of one member leaves the marker in place and shows as missing there; lower case bb
  // counts as BB.
  EXPECT_EQ(genotypes(r, 0, 1), "01 .. 11");
  EXPECT_EQ(genotypes(r, 1, 0), "01");  // BA as AB
  // Markers are counted once for the family, 7 and not the 14 rows. Four are kept; rs2b falls to
  // the shared position 200, rsX to its chromosome and cnvi1 to having no call in either file.
  EXPECT_EQ(r.counts.records, 7);
  EXPECT_EQ(r.counts.kept, 4);
  EXPECT_EQ(r.counts.duplicate_positions, 1);
  EXPECT_EQ(r.counts.other_contigs, 1);
  EXPECT_EQ(r.extra.no_call_markers, 1);
  // The father's two are rs2 and rs9. The mother's count of 4 genotypes below includes her missing
  // one at rs2.
  EXPECT_EQ(r.counts.sample[0].unphased_het, 2);
  EXPECT_EQ(r.counts.sample[1].missing, 1);
  EXPECT_EQ(r.counts.sample[1].genotypes, 4);
  EXPECT_EQ(r.extra.coding, GenotypeCoding::GType);
}

TEST(SignalGenotypes, FinalReportByRowsAndWideTablesOfManySamples) {
  const std::string header = "[Header]\nGSGT Version\t2.0\nNum Samples\t3\n[Data]\n";
  // The texts differ in layout, row order and coding but give dad and kid the same genotypes, so
  // one set of expectations serves them all. Where a sample "other" occurs, it is not asked for
  // and must leave no trace.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"long, header block",
       header +
           "Sample ID\tSNP Name\tChr\tPosition\tGType\tB Allele Freq\tLog R Ratio\n"
           "kid\trs1\t1\t100\tAB\t0.5\t0\n"
           "other\trs1\t1\t100\tBB\t1\t0\n"
           "dad\trs1\t1\t100\tAA\t0\t0\n"
           "dad\trs2\t1\t200\tBB\t1\t0\n"
           "kid\trs2\t1\t200\tAB\t0.5\t0\n"},
      {"wide, header block",
       header +
           "Name\tChr\tPosition\tdad.GType\tdad.Log R Ratio\tother.GType\tkid.GType\n"
           "rs1\t1\t100\tAA\t0\tBB\tAB\n"
           "rs2\t1\t200\tBB\t0\tNC\tAB\n"},
      {"long, AB letters, CRLF, no header block",
       "Sample ID\tSNP Name\tChr\tPosition\tAllele1 - AB\tAllele2 - AB\r\n"
       "kid\trs1\t1\t100\tA\tB\r\ndad\trs1\t1\t100\tA\tA\r\n"
       "dad\trs2\t1\t200\tB\tB\r\nkid\trs2\t1\t200\tB\tA\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    // Both members point to the same file, so the sample ID alone decides which rows or columns
    // belong to whom.
    const Read r =
        read_in(dir, {{"report.txt", c.text}}, {{"report.txt", "dad"}, {"report.txt", "kid"}});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.chroms.size(), 1u);
    EXPECT_EQ(r.chroms[0].id, (std::vector<std::string>{"rs1", "rs2"}));
    EXPECT_EQ(genotypes(r, 0, 0), "00 11");
    EXPECT_EQ(genotypes(r, 0, 1), "01 01");
  }
}

TEST(SignalGenotypes, BasesOfTopOrForwardStrandsInAlphabeticalOrder) {
  testutil::TempDir dir;
  // Both pairs of columns are present, and the Forward ones hold x, which is no base; if they were
  // read in place of Top, the calls below could not come out.
  const std::string title = "SNP Name\tChr\tPosition\tAllele1 - Top\tAllele2 - Top\tAllele1 - Forward\tAllele2 - Forward\n";
  // Top is preferred to Forward. rs1: C and G -> C 0, G 1; rs2: one base in
  // the family (monomorphic); rs3: three bases; rs4: an indel probe; rs5:
  // T and A -> A 0, T 1; rs6 no call.
  const std::string a = title +
                        "rs1\t1\t100\tG\tG\tx\tx\n"
                        "rs2\t1\t200\tA\tA\tx\tx\n"
                        "rs3\t1\t300\tA\tC\tx\tx\n"
                        "rs4\t1\t400\tI\tD\tx\tx\n"
                        "rs5\t1\t500\tT\tA\tx\tx\n"
                        "rs6\t1\t600\t-\t-\tx\tx\n";
  const std::string b = title +
                        "rs1\t1\t100\tC\tG\tx\tx\n"
                        "rs2\t1\t200\tA\tA\tx\tx\n"
                        "rs3\t1\t300\tG\tG\tx\tx\n"
                        "rs4\t1\t400\tD\tD\tx\tx\n"
                        "rs5\t1\t500\tT\tT\tx\tx\n"
                        "rs6\t1\t600\tC\tT\tx\tx\n";
  const Read r = read_in(dir, {{"a.txt", a}, {"b.txt", b}}, {{"a.txt", "a"}, {"b.txt", "b"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.extra.coding, GenotypeCoding::AlleleTop);
  ASSERT_EQ(r.chroms.size(), 1u);
  EXPECT_EQ(r.chroms[0].id, (std::vector<std::string>{"rs1", "rs5", "rs6"}));
  EXPECT_EQ(std::string(r.chroms[0].ref.begin(), r.chroms[0].ref.end()), "CAC");
  EXPECT_EQ(std::string(r.chroms[0].alt.begin(), r.chroms[0].alt.end()), "GTT");
  // The first member has G G at rs1 and reads 11, because C, seen in the other member, comes first
  // in the alphabet. At rs6 the first has no call, and the C and T of the second are enough to
  // keep the marker.
  EXPECT_EQ(genotypes(r, 0, 0), "11 01 ..");
  EXPECT_EQ(genotypes(r, 0, 1), "01 11 01");
  EXPECT_EQ(r.counts.other_alleles, 1);
  EXPECT_EQ(r.counts.multiallelic, 1);
  EXPECT_EQ(r.counts.indels, 1);
}

TEST(SignalGenotypes, MarkersOfFilesWithoutPlacesFromTheMarkerMap) {
  testutil::TempDir dir;
  const std::string file = "Name\tGType\tLog R Ratio\tB Allele Freq\nrs2\tAB\t0\t0.5\nrs1\tBB\t0\t1\nrs9\tAA\t0\t0\n";
  const std::string map = "Name\tChr\tPosition\tPFB\nrs1\t3\t100\t0.5\nrs2\t3\t50\t0.5\n";
  const Read r = read_in(dir, {{"s.txt", file}, {"map.pfb", map}}, {{"s.txt", "s"}}, "map.pfb");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.chroms.size(), 1u);
  EXPECT_EQ(r.chroms[0].number, 3);
  // The map puts rs2 at 50 and rs1 at 100, and the sites follow these positions, not the order of
  // the map's rows.
  EXPECT_EQ(r.chroms[0].id, (std::vector<std::string>{"rs2", "rs1"}));
  EXPECT_EQ(genotypes(r, 0, 0), "01 11");
  EXPECT_EQ(r.counts.other_contigs, 1);  // rs9: not in the map

  // The same file without a map is a fault: nothing else says where its markers lie.
  testutil::TempDir again;
  const Read no_map = read_in(again, {{"s.txt", file}}, {{"s.txt", "s"}});
  EXPECT_FALSE(no_map.ok);
  // The message is searched for and not compared whole, since the path of the temporary directory
  // stands in front of the file name.
  EXPECT_NE(no_map.error.find("s.txt: it has no Chr and Position columns; give the array's "
                              "marker map (--pfb)"),
            std::string::npos)
      << no_map.error;
}

TEST(SignalGenotypes, FaultsNameTheFileTheLineAndWhatIsWrong) {
  const std::string wide = "Name\tChr\tPosition\tS.GType\tS.Log R Ratio\tS.B Allele Freq\n";
  const std::string report =
      "[Header]\nNum Samples\t2\n[Data]\nSample ID\tSNP Name\tChr\tPosition\tGType\tLog R Ratio\n"
      "p1\trs1\t1\t100\tAA\t0\np2\trs1\t1\t100\tAB\t0\n";
  // The expected texts show where a line number is given: 1 for faults of the titles, the row's
  // own line for a bad call, as 3 for the AC of rs2. Faults of the table as a whole, such as
  // absent rows of a sample or an empty file, name the file alone.
  const struct {
    const char* name;
    std::string text;
    std::string sample;
    std::string message;
  } cases[] = {
      {"no genotype column", "Name\tChr\tPosition\tS.Log R Ratio\tS.B Allele Freq\nrs1\t1\t100\t0\t0.5\n",
       "S",
       "f.txt line 1: no genotype column (GType, or Allele1 and Allele2 - AB, Top or Forward) among "
       "its columns: Name, Chr, Position, S.Log R Ratio, S.B Allele Freq"},
      {"no marker name column", "Chr\tPosition\tGType\n1\t100\tAA\n", "S",
       "f.txt line 1: no marker name column"},
      {"unknown GType", wide + "rs1\t1\t100\tAA\t0\t0\nrs2\t1\t200\tAC\t0\t0.5\n", "S",
       "f.txt line 3: sample S: GType AC is not a genotype (AA, AB, BB, or NC for no call)"},
      {"unknown allele letters", "Name\tChr\tPosition\tAllele1 - AB\tAllele2 - AB\nrs1\t1\t100\tA\tC\n", "S",
       "f.txt line 2: sample S: alleles A and C of the AB columns are not A or B (- for no call)"},
      {"absent sample, rows", report, "p3",
       "f.txt: it holds no rows of sample p3, the sample ID the file list gives; its Sample ID "
       "column names 2 sample(s): p1, p2"},
      {"absent sample, columns", "Name\tChr\tPosition\tp1.GType\tp2.GType\nrs1\t1\t100\tAA\tAB\n", "p3",
       "f.txt line 1: it has no GType column of sample p3, the sample ID the file list gives; its 2 "
       "are titled with the samples p1, p2"},
      {"header without data", "[Header]\nNum SNPs\t3\n", "S",
       "f.txt: its [Header] block is followed by no [Data] line"},
      {"empty", "", "S", "f.txt: the file is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    const Read r = read_in(dir, {{"f.txt", c.text}}, {{"f.txt", c.sample}});
    EXPECT_FALSE(r.ok);
    // Only part of the message is looked for, as the directory before f.txt changes from run to
    // run.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

TEST(SignalGenotypes, OneCodingForTheWholeFamily) {
  testutil::TempDir dir;
  // Either file alone has a coding the reader knows. Together they are refused, because an A of
  // GType is an allele label while an A of the Top columns is a base, and the two cannot be
  // matched.
  const Read r =
      read_in(dir,
              {{"a.txt", "Name\tChr\tPosition\tGType\nrs1\t1\t100\tAA\n"},
               {"b.txt", "Name\tChr\tPosition\tAllele1 - Top\tAllele2 - Top\nrs1\t1\t100\tA\tG\n"}},
              {{"a.txt", "a"}, {"b.txt", "b"}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("give genotypes in different codings (GType (AA/AB/BB), Allele1/Allele2 "
                         "- Top)"),
            std::string::npos)
      << r.error;
}

TEST(SignalGenotypes, AFileByRowsOfOneSampleIsReadUnderItsOwnId) {
  testutil::TempDir dir;
  // The list asks for S, but the column knows just X1. With a single sample there is nothing to
  // confuse, so the rows are read and the difference goes into the notes, which the caller has to
  // look at to learn of it.
  const Read r = read_in(
      dir, {{"f.txt", "Sample ID\tSNP Name\tChr\tPosition\tGType\nX1\trs1\t1\t100\tAB\n"}},
      {{"f.txt", "S"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(genotypes(r, 0, 0), "01");
  // Exactly one note is expected; the check also guards the access to notes[0] that follows.
  ASSERT_EQ(r.extra.notes.size(), 1u);
  EXPECT_NE(r.extra.notes[0].find("names one sample, X1, not S"), std::string::npos);
}

}  // namespace
