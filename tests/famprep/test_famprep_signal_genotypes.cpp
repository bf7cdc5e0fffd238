// famprep --signal-genotypes run as a program: a trio's GType columns
// phased by transmission into velmora's files, and the faults of the file
// list and the signal files, each a stop with status 1, a message naming
// the file and what is wrong, and no output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

const char* kFam = "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 2 -9\n";

// One array export per member: "Name Chr Position <ID>.GType <ID>.Log R
// Ratio <ID>.B Allele Freq".
std::string export_file(const std::string& id, const std::vector<std::string>& gtypes) {
  std::string text = "Name\tChr\tPosition\t" + id + ".GType\t" + id + ".Log R Ratio\t" + id +
                     ".B Allele Freq\n";
  for (size_t i = 0; i < gtypes.size(); ++i)
    text += "rs" + std::to_string(i + 1) + "\t1\t" + std::to_string(100 * (i + 1)) + "\t" +
            gtypes[i] + "\t0.0\t0.5\n";
  return text;
}

struct Trio {
  testutil::TempDir dir;
  Trio() {
    testutil::write_file(dir.file("dad.txt"), export_file("dad", {"AB", "AA", "BB"}));
    testutil::write_file(dir.file("mum.txt"), export_file("mum", {"AA", "AB", "BB"}));
    testutil::write_file(dir.file("kid.txt"), export_file("kid", {"AB", "AB", "BB"}));
    testutil::write_file(dir.file("filelist.txt"), "dad.txt dad\nmum.txt mum\nkid.txt kid\n");
    testutil::write_file(dir.file("in.fam"), kFam);
  }
  testutil::RunResult famprep(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"--signal-genotypes", "filelist.txt", "--fam", "in.fam",
                                     "--out", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(FAMPREP_BIN, args, dir.path());
  }
};

TEST(FamprepSignalGenotypes, TrioPhasedByTransmissionFromGTypeColumns) {
  Trio t;
  const testutil::RunResult r = t.famprep();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
  EXPECT_NE(r.err.find("phasing by transmission (signal-file genotypes are unphased)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("genotypes from the GType (AA/AB/BB) columns of 3 signal files"),
            std::string::npos)
      << r.err;
  // rs1: the kid's B is the father's (the mother is AA), so his first
  // haplotype (the one child 1 got) carries B; rs2 the same for the
  // mother; rs3 BB throughout. A is written 1, B 2.
  EXPECT_EQ(testutil::read_file(t.dir.file("out/chr1.ped")),
            "F1 dad 0 0 1 -9 2 1 1 1 2 2\n"
            "F1 mum 0 0 2 -9 1 1 2 1 2 2\n"
            "F1 kid dad mum 2 -9 2 1 1 2 2 2\n");
  EXPECT_EQ(testutil::read_file(t.dir.file("out/chr1.map")),
            "1\trs1\t0\t100\n1\trs2\t0\t200\n1\trs3\t0\t300\n");
}

TEST(FamprepSignalGenotypes, FaultsStopWithoutOutput) {
  const struct {
    const char* name;
    const char* file;  // written over in the trio's folder
    std::string text;
    std::vector<std::string> args;  // instead of the trio's, when not empty
    std::string message;
  } cases[] = {
      {"a member's file without GType", "mum.txt",
       "Name\tChr\tPosition\tmum.Log R Ratio\tmum.B Allele Freq\nrs1\t1\t100\t0\t0.5\n",
       {},
       "mum.txt line 1: no genotype column (GType, or Allele1 and Allele2 - AB, Top or Forward) "
       "among its columns: Name, Chr, Position, mum.Log R Ratio, mum.B Allele Freq"},
      {"unknown letters", "kid.txt", export_file("kid", {"AB", "A/B", "BB"}), {},
       "kid.txt line 3: sample kid: GType A/B is not a genotype (AA, AB, BB, or NC for no call)"},
      {"absent sample", "report.txt",
       "[Header]\nNum Samples\t2\n[Data]\nSample ID\tSNP Name\tChr\tPosition\tGType\n"
       "dad\trs1\t1\t100\tAB\nmum\trs1\t1\t100\tAA\n",
       {"--signal-genotypes", "list2.txt", "--fam", "in.fam", "--out", "out"},
       "report.txt: it holds no rows of sample kid, the sample ID the file list gives; its Sample "
       "ID column names 2 sample(s): dad, mum"},
      {"a member without a line", "list3.txt", "dad.txt dad\nkid.txt kid\n",
       {"--signal-genotypes", "list3.txt", "--fam", "in.fam", "--out", "out"},
       "list3.txt: member mum of in.fam (line 2) has no line in the file list"},
      {"a sample of no member", "list4.txt", "dad.txt dad\nmum.txt mum\nkid.txt kid\nx.txt other\n",
       {"--signal-genotypes", "list4.txt", "--fam", "in.fam", "--out", "out"},
       "list4.txt line 4: sample other is no member of the family in in.fam"},
      {"no file", "list5.txt", "dad.txt dad\nmum.txt mum\nnone.txt kid\n",
       {"--signal-genotypes", "list5.txt", "--fam", "in.fam", "--out", "out"},
       "signal file none.txt could not be opened"},
      {"--pfb without --signal-genotypes", "x.vcf", "",
       {"--vcf", "x.vcf", "--fam", "in.fam", "--pfb", "map.pfb", "--out", "out"},
       "--pfb places the markers of --signal-genotypes; it goes with that option only"},
      {"two sources", "x.vcf", "",
       {"--vcf", "x.vcf", "--signal-genotypes", "filelist.txt", "--fam", "in.fam", "--out", "out"},
       "--signal-genotypes excludes --vcf and --bfile; give one source of genotypes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trio t;
    testutil::write_file(t.dir.file(c.file), c.text);
    testutil::write_file(t.dir.file("list2.txt"),
                         "report.txt dad\nreport.txt mum\nreport.txt kid\n");
    const testutil::RunResult r =
        c.args.empty() ? t.famprep() : testutil::run(FAMPREP_BIN, c.args, t.dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(testutil::file_exists(t.dir.file("out"))) << "output left";
  }
}

}  // namespace
