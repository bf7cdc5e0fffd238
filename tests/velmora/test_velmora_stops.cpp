// velmora run as a process on a family simulated by famsim: inputs that must
// stop the job without a share list, and inputs in other spellings of the
// same formats that must give the very share list of the plain inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "test_util.h"

using testutil::read_file;
using testutil::run;
using testutil::TempDir;
using testutil::write_file;

namespace {

// A final newline gives no extra empty entry, a blank line inside the text stays as an empty
// string, and empty text gives no lines at all. Newline-terminated text therefore passes through
// lines_of and joined unchanged.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at any run of blanks, tabs or line ends, so the original separators are lost and callers
// that rebuild a line choose their own.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Each entry gets its own newline, the last one too. An entry that itself holds a newline comes
// out as two lines, which the case of the split map line relies on.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// A family of father, mother and `children` children on one chromosome of
// 3000 markers, as famsim writes it.
void simulate(const TempDir& dir, int children) {
  // The seed is fixed because share lists are compared between cases that each simulate in a
  // folder of their own; the same number of children must give the same family.
  testutil::RunResult r =
      run(FAMSIM_BIN,
          {"--seed", "5", "--children", std::to_string(children), "--chromosomes", "1",
           "--markers", "3000", "--out", dir.path()},
          dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
}

// The six arguments of the file-list form, in velmora's order. The names are relative, so run must
// be given the case's folder as its working directory.
const std::vector<std::string> kJob = {"chr1.map", "chr1.ped", "chr1.match", "family.txt",
                                       "filelist.txt", "share.txt"};

// The inputs rewritten in -haploid form: every record becomes one between
// haplotype 0 of the first and haplotype 1 of the second individual, and a
// second one, listed after it, between the other two haplotypes over the
// first half of the stretch. Read as genotype-level records the second would
// cut the first short; joined per pair they give back the stretch.
std::string haploid_match(const std::string& match, const std::string& map) {
  // names holds the SNPs in map order and index leads from a name back to its place, so that a SNP
  // midway between two named ones can be found.
  std::vector<std::string> names;
  std::unordered_map<std::string, size_t> index;
  for (const std::string& line : lines_of(map)) {
    const std::vector<std::string> w = words_of(line);
    index[w[1]] = names.size();
    names.push_back(w[1]);
  }
  std::string out;
  for (const std::string& line : lines_of(match)) {
    std::vector<std::string> w = words_of(line);
    // Words 8 and 9 of a record name its first and last SNP. at() throws for a name that the map
    // lacks, where operator[] would quietly insert place 0.
    const size_t s = index.at(w[7]);
    const size_t e = index.at(w[8]);
    // Copies of the plain IDs, taken before w is changed: the second record is built from the same
    // w and needs them without the first record's suffixes.
    const std::string id1 = w[1], id2 = w[3];
    w[1] = id1 + ".0";
    w[3] = id2 + ".1";
    for (const std::string& x : w) out += x + " ";
    out += "\n";
    w[1] = id1 + ".1";
    w[3] = id2 + ".0";
    // The second record ends midway: a stretch from place 100 to 301 ends at 100 + 201 / 2 = 200.
    // The places are unsigned, so the last SNP must not come before the first in the map. A
    // stretch of one SNP keeps its end.
    w[8] = names[s + (e - s) / 2];
    for (const std::string& x : w) out += x + " ";
    out += "\n";
  }
  return out;
}

// One row of the table below: the family to simulate, the change made to its inputs, and what the
// run must give. same_share_list is looked at only when status is 0; false there means the list is
// not compared, not that it must differ.
struct Case {
  const char* name;
  // Two children make four members. The edits that pick l[3] from the file list or copy four PED
  // lines need at least that many.
  int children;
  // Rewrites inputs in the folder before the run (nothing when null).
  std::function<void(const TempDir&)> edit;
  std::vector<std::string> args;  // kJob when empty
  int status;
  // Each part is searched for by itself, so their order in the output is not tested, and a number
  // that depends on the simulation can be left out between two parts.
  std::vector<std::string> messages;  // parts of stderr
  bool same_share_list;  // status 0: the plain inputs' share list
};

}  // namespace

// Every case gets a fresh folder: simulate, edit, plant an old share.txt, run velmora, then check
// status and messages. After a stop the fate of the old file is checked, after a success the new
// list against that of the plain inputs.
TEST(VelmoraInputs, StopsAndEquivalentSpellings) {
  // Makes an edit that replaces one file by f of its content. name and f are captured by value
  // because the edit runs long after this call has returned; the file is read in full before it is
  // written.
  auto rewrite = [](const char* name, std::function<std::string(const std::string&)> f) {
    return [name, f](const TempDir& d) { write_file(d.file(name), f(read_file(d.file(name)))); };
  };
  const std::string famprep =
      "sharing between the children cannot be inferred. Make the MATCH file with famprep "
      "(famprep --vcf PHASED.vcf --fam FAMILY.fam --out DIR) and run again.\n";
  // The leading newline demands that the sentence starts a line of its own. The end is left open,
  // since some cases go on with a full stop and another with a colon and the reason.
  const std::string notWritten = "\nShare list share.txt not written";
  const std::vector<Case> cases = {
      {"plain inputs", 2, nullptr, {}, 0, {"\nVelmora_Matrix is saved in file:\tshare.txt\n"}, true},
      {"empty MATCH file, two children", 2, rewrite("chr1.match", [](auto&) { return ""; }), {}, 1,
       {"MATCH file chr1.match: none of its 0 records names two members of family FAM1 over SNPs "
        "of the map; " + famprep, notWritten + ".\n"},
       false},
      {"empty MATCH file, family form", 3, rewrite("chr1.match", [](auto&) { return ""; }),
       {"chr1.map", "chr1.ped", "chr1.match", "share.txt"}, 1, {famprep, notWritten}, false},
      // hap-IBD's eight fields are no MATCH record.
      {"hap-IBD segments given as MATCH", 2,
       rewrite("chr1.match",
               [](auto&) {
                 return std::string("FAM1_child1\t1\tFAM1_child2\t2\t1\t67445\t9400017\t9.3\n");
               }),
       {}, 1, {"1 lines with fewer than 9 fields skipped (first at line 1)", famprep}, false},
      {"a trio needs no match record", 1, rewrite("chr1.match", [](auto&) { return ""; }), {}, 0,
       {"0 match\t "}, false},
      {"child listed before the parents", 2,
       rewrite("filelist.txt",
               [](const std::string& t) {
                 // The plain list is father, mother, child 1, child 2. This order puts child 1 and
                 // the father in rows 1 and 2, which leaves the mother and child 2 as the rows 3
                 // and 4 that the message complains about.
                 std::vector<std::string> l = lines_of(t);
                 return joined({l[2], l[0], l[1], l[3]});
               }),
       {}, 1,
       {"File list filelist.txt: rows 1 and 2 must be the father and the mother (FAM1_child1 and "
        "FAM1_father here) and the other rows their children:\n"
        "  row 3 (FAM1_mother) has father 0 and mother 0\n"
        "  row 4 (FAM1_child2) has father FAM1_father and mother FAM1_mother\n"
        "  list the father first, the mother second, then their children, and run again.\n",
        notWritten + ".\n"},
       false},
      // The file list holds two words a line, as trelvo reads it.
      {"file list with a third column", 2,
       rewrite("filelist.txt",
               [](const std::string& t) {
                 std::vector<std::string> l = lines_of(t);
                 l[1] += " extra";
                 return joined(l);
               }),
       {}, 1,
       {"\nFile list filelist.txt, line 2: more than two words; each line holds exactly two: the "
        "path of the member's intensity file and its sample ID.\n\nShare list share.txt not "
        "written.\n"},
       false},
      {"file list of sample IDs only", 2,
       rewrite("filelist.txt",
               [](const std::string& t) {
                 std::string out;
                 for (const std::string& line : lines_of(t)) out += words_of(line)[1] + "\n";
                 return out;
               }),
       {}, 1,
       {"\nFile list filelist.txt, line 1: one word; each line holds exactly two: the path of the "
        "member's intensity file and its sample ID.\n",
        "File list filelist.txt, line 4: one word;", notWritten + ".\n"},
       false},
      // The PED file is then read whole; the job stops where it needs the
      // list's order, and an earlier share list is not left behind.
      {"file list that cannot be opened", 2,
       [](const TempDir& d) { std::remove(d.file("filelist.txt").c_str()); }, {}, 1,
       {" match\t \nShare list share.txt not written.\n"}, false},
      {"mother before father", 2,
       rewrite("filelist.txt",
               [](const std::string& t) {
                 // Only the parents change places. Row 3 still names the right two people, so this
                 // case holds that their order counts and not just their presence in the first two
                 // rows.
                 std::vector<std::string> l = lines_of(t);
                 return joined({l[1], l[0], l[2], l[3]});
               }),
       {}, 1, {"  row 3 (FAM1_child1) has father FAM1_father and mother FAM1_mother\n"}, false},
      {"PED line with an allele pair too many", 2,
       rewrite("chr1.ped",
               [](const std::string& t) {
                 std::vector<std::string> l = lines_of(t);
                 // One more pair on the mother's line: 2919 SNPs need 5838 alleles, and the line
                 // now has 5840.
                 l[1] += " A C";
                 return joined(l);
               }),
       {}, 1,
       {"PED file chr1.ped line 2: individual FAM1_mother has ",
        " needed for 2919 SNPs (two per SNP); line skipped",
        notWritten + ": 1 lines of the map or PED file could not be read (see above); mend them "
                     "and run again.\n"},
       false},
      {"map line over two lines", 2,
       rewrite("chr1.map",
               [](const std::string& t) {
                 std::vector<std::string> l = lines_of(t);
                 std::vector<std::string> w = words_of(l[5]);
                 l[5] = w[0] + " " + w[1] + "\n" + w[2] + " " + w[3];
                 return joined(l);
               }),
       {}, 1, {"MAP file chr1.map line 6: 2 fields", "MAP file chr1.map line 7: 2 fields", notWritten},
       false},
      // Spellings of the same inputs.
      {"alleles separated by several blanks and tabs", 2,
       rewrite("chr1.ped",
               [](const std::string& t) {
                 std::string out;
                 // "A C" becomes A, blank, tab, blank, C. Newlines are copied as they are, so each
                 // individual keeps one line and the same fields.
                 for (char c : t) out += c == ' ' ? std::string(" \t ") : std::string(1, c);
                 return out;
               }),
       {}, 0, {}, true},
      {"map of three columns", 2,
       rewrite("chr1.map",
               [](const std::string& t) {
                 std::string out;
                 for (const std::string& line : lines_of(t)) {
                   const std::vector<std::string> w = words_of(line);
                   // Leaves out the third of the four columns, so the position moves from the
                   // fourth place to the third.
                   out += w[0] + "\t" + w[1] + "\t" + w[3] + "\n";
                 }
                 return out;
               }),
       {}, 0, {}, true},
      {"MATCH records in reverse order", 2,
       rewrite("chr1.match",
               [](const std::string& t) {
                 std::vector<std::string> l = lines_of(t);
                 return joined(std::vector<std::string>(l.rbegin(), l.rend()));
               }),
       {}, 0, {}, true},
      {"MATCH records of GERMLINE -haploid", 2,
       [](const TempDir& d) {
         write_file(d.file("chr1.match"),
                    haploid_match(read_file(d.file("chr1.match")), read_file(d.file("chr1.map"))));
       },
       {}, 0, {}, true},
      {"MATCH records of other people and of SNPs off the map", 2,
       rewrite("chr1.match",
               [](const std::string& t) {
                 return "FAM9 X1 FAM9 X2 1 1 2 rs1022 rs1033 9 1 cM\n" + t +
                        "FAM1 FAM1_child1 FAM1 FAM1_child2 1 1 2 rs1022 rs0 9 1 cM\n";
               }),
       {}, 0,
       {"MATCH file chr1.match: 1 lines name individuals that are not in the PED file, not used "
        "(first at line 1: X1 and X2)\n",
        "MATCH file chr1.match: 1 lines name SNPs that are not in the map, not used (first at line ",
        ": rs1022 and rs0)\n"},
       true},
      {"cohort PED whose other family repeats the IDs", 2,
       rewrite("chr1.ped",
               [](const std::string& t) {
                 std::vector<std::string> l = lines_of(t);
                 std::string other;
                 for (int k = 0; k < 3; ++k) {
                   std::vector<std::string> w = words_of(l[k]);
                   w[0] = "FAM2";
                   // Alleles start at the seventh field. Changing A to T gives the namesakes other
                   // genotypes, so a mix-up by ID alone could show in the share list; putting them
                   // ahead of the real family tests that the first match by ID is not simply
                   // taken.
                   for (size_t f = 6; f < w.size(); ++f)
                     if (w[f] == "A") w[f] = "T";
                   for (const std::string& x : w) other += x + " ";
                   other += "\n";
                 }
                 return other + t;
               }),
       {}, 0, {"PED file chr1.ped: 3 lines of families other than FAM1 not used\n"}, true},
      // Its MATCH records name the same IDs, with their family beside them.
      {"cohort PED and MATCH files whose other family repeats the IDs", 2,
       [](const TempDir& d) {
         std::vector<std::string> l = lines_of(read_file(d.file("chr1.ped")));
         std::string other;
         for (int k = 0; k < 4; ++k) {
           std::vector<std::string> w = words_of(l[k]);
           w[0] = "FAM2";
           for (const std::string& x : w) other += x + " ";
           other += "\n";
         }
         write_file(d.file("chr1.ped"), read_file(d.file("chr1.ped")) + other);
         // Taken for family FAM1, this record would cut the children's
         // shared stretch short (the design's merge of a record inside the
         // one before it).
         const std::vector<std::string> map = lines_of(read_file(d.file("chr1.map")));
         const std::string first = words_of(map.front())[1], inner = words_of(map[999])[1];
         write_file(d.file("chr1.match"),
                    read_file(d.file("chr1.match")) + "FAM2 FAM1_child1 FAM2 FAM1_child2 1 1 2 " +
                        first + " " + inner + " 9 1 cM\n");
       },
       {}, 0,
       {"PED file chr1.ped: 4 lines of families other than FAM1 not used\n",
        "MATCH file chr1.match: 1 lines name individuals that are not in the PED file, not used "
        "(first at line 6: FAM1_child1 and FAM1_child2)\n"},
       true},
  };
  std::string plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    simulate(dir, c.children);
    if (c.edit) c.edit(dir);
    // Without this file a stopped run that never touched share.txt would look the same as one that
    // removed it.
    write_file(dir.file("share.txt"), "an earlier run's lines\n");
    testutil::RunResult r = run(VELMORA_BIN, c.args.empty() ? kJob : c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.err.find("Velmora_Matrix is saved"), std::string::npos) << r.err;
      // Empty args stand for the file-list form, which must remove the old list on a stop. The one
      // stopping case with args of its own uses the four-file family form, which must leave it
      // untouched.
      if (c.args.empty()) {
        EXPECT_FALSE(testutil::file_exists(dir.file("share.txt"))) << "no share list is left";
      } else {
        EXPECT_EQ(read_file(dir.file("share.txt")), "an earlier run's lines\n")
            << "the family form leaves what earlier runs appended";
      }
      continue;
    }
    const std::string share = read_file(dir.file("share.txt"));
    // The planted text holds no blank-tab-blank, so this fails if a run reports success but leaves
    // the old file as it was.
    EXPECT_NE(share.find(" \t "), std::string::npos) << share;
    // The first successful case sets the reference, so the plain inputs must stay at the head of
    // the table. With the trio ahead of them, the later lists would be held against another
    // family's.
    if (plain.empty()) plain = share;
    if (c.same_share_list) {
      EXPECT_EQ(share, plain);
    }
  }
}

// The folder is empty, so the version must be printed without any input file and with nothing on
// stderr.
TEST(VelmoraInputs, VersionAlone) {
  TempDir dir;
  testutil::RunResult r = run(VELMORA_BIN, {"--version"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "velmora 1.0.0\n");
  EXPECT_EQ(r.err, "");
}
