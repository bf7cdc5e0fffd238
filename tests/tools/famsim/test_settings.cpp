/*
 * Checks famsim's command-line parser by handing parse_arguments a list of argument strings and
 * looking at the three things it gives back: the ParseResult, the SimSettings it fills and the
 * error text. One test covers accepted lines, one the help options, and one runs a table of faulty
 * lines against the message each must give. The accepted lines are parsed into separate
 * SimSettings objects, so that values set by one line can be compared with the defaults left by
 * another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimSettings.h"

namespace {

using famsim::ParseResult;
using famsim::SimSettings;

TEST(FamsimSettings, DefaultsAndValues) {
  SimSettings s;
  std::string error;
  // A line with nothing but --out is enough to run, so what s holds afterwards are the defaults.
  // It is kept and looked at again below, to show what the options leave behind when they are not
  // given.
  ASSERT_EQ(famsim::parse_arguments({"--out", "d"}, s, error), ParseResult::Run);
  EXPECT_EQ(s.children, 2);
  EXPECT_EQ(s.chromosomes, 22);
  EXPECT_EQ(s.markers, 20000);
  EXPECT_EQ(s.out_dir, "d");

  SimSettings t;
  // Mixes the two spellings, "--seed N" and "--children=9", in one line. The seed is 2^64 - 1, the
  // largest unsigned 64-bit value, which a parse through a signed type or a double would reject or
  // round.
  ASSERT_EQ(famsim::parse_arguments({"--seed", "18446744073709551615", "--children=9",
                                     "--chromosomes", "3", "--markers", "2500", "--noise",
                                     "1.5", "--family", "F7", "--out", "dir", "--pfb-title",
                                     "--vendor-layout"},
                                    t, error),
            ParseResult::Run)
      << error;
  EXPECT_EQ(t.seed, 18446744073709551615ULL);
  EXPECT_EQ(t.children, 9);
  EXPECT_EQ(t.chromosomes, 3);
  EXPECT_EQ(t.markers, 2500);
  EXPECT_DOUBLE_EQ(t.noise, 1.5);
  EXPECT_EQ(t.family_id, "F7");
  EXPECT_EQ(t.out_dir, "dir");
  EXPECT_TRUE(t.pfb_title);
  EXPECT_TRUE(t.vendor_layout);
  EXPECT_FALSE(s.vendor_layout);

  SimSettings u;
  // The value reads CHR:FIRST-LAST:CN[:HAP]. "2:10-20:3" leaves the haplotype out and gets 1;
  // "22:5-5:1:4" is a region of a single marker on haplotype 4. Giving the option twice adds a
  // second region, and the order of the command line is kept.
  ASSERT_EQ(famsim::parse_arguments({"--common-cnv", "2:10-20:3", "--common-cnv=22:5-5:1:4", "--map-seed", "7",
                                     "--out", "d"},
                                    u, error),
            ParseResult::Run)
      << error;
  // Must be an ASSERT: the lines below index placed[0] and placed[1], which would read past the
  // end of a shorter vector.
  ASSERT_EQ(u.placed.size(), 2u);
  EXPECT_EQ(std::vector<int>({u.placed[0].chr, u.placed[0].first, u.placed[0].last, u.placed[0].cn,
                              u.placed[0].haplotype}),
            std::vector<int>({2, 10, 20, 3, 1}));
  EXPECT_EQ(std::vector<int>({u.placed[1].chr, u.placed[1].first, u.placed[1].last, u.placed[1].cn,
                              u.placed[1].haplotype}),
            std::vector<int>({22, 5, 5, 1, 4}));
  EXPECT_TRUE(s.placed.empty());
  EXPECT_TRUE(u.has_map_seed);
  EXPECT_EQ(u.map_seed, 7u);
  EXPECT_FALSE(s.has_map_seed);
}

TEST(FamsimSettings, HelpWins) {
  SimSettings s;
  std::string error;
  // Neither help line names --out, which by itself is an error (first row of the table below), so
  // help has to be answered before required options are checked.
  EXPECT_EQ(famsim::parse_arguments({"--children", "3", "-h"}, s, error), ParseResult::Help);
  EXPECT_EQ(famsim::parse_arguments({"--help"}, s, error), ParseResult::Help);
  EXPECT_NE(famsim::usage_text().find("truth_cnv.txt"), std::string::npos);
}

TEST(FamsimSettings, RejectedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  // The row without --out has to stay first, because the loop recognises it by its place. Some
  // rows fail only when options are taken together: chromosome 2 is valid until --chromosomes is
  // 1, and member 5 is too high because the default two children and their parents make four.
  const Case cases[] = {
      {{"--children", "3"}, "missing required option --out (see famsim --help)"},
      {{"--children", "0"}, "--children needs a whole number from 1 to 9, got '0'"},
      {{"--children", "10"}, "from 1 to 9, got '10'"},
      {{"--children", "2x"}, "got '2x'"},
      {{"--chromosomes", "23"}, "--chromosomes needs a whole number from 1 to 22"},
      {{"--markers", "100001"}, "--markers"},
      {{"--noise", "abc"}, "--noise needs a number from 0.1 to 5, got 'abc'"},
      {{"--noise", "nan"}, "--noise"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed"}, "option --seed needs a value"},
      {{"--map-seed", "x"}, "option --map-seed needs a whole number"},
      {{"--family", "A B"}, "--family needs an ID without blanks"},
      {{"--family", "0"}, "--family"},
      {{"--out", ""}, "--out needs a directory name"},
      {{"--min-cnv", "50", "--max-cnv", "10"}, "--min-cnv (50) is larger than --max-cnv (10)"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--pfb-title=1"}, "--pfb-title takes no value"},
      {{"--vendor-layout=yes"}, "--vendor-layout takes no value"},
      {{"--common-cnv", "2:10-20:2"}, "--common-cnv needs CHR:FIRST-LAST:CN[:HAP]"},
      {{"--common-cnv", "2:20-10:1"}, "got '2:20-10:1'"},
      {{"--common-cnv", "2:10-20:1:5"}, "got '2:10-20:1:5'"},
      {{"--common-cnv", "2:10:1"}, "got '2:10:1'"},
      {{"--chromosomes", "1", "--common-cnv", "2:10-20:1"},
       "--common-cnv: markers 10-20 of chromosome 2 are not among the 1 chromosomes"},
      {{"--noisy-member", "5"}, "--noisy-member (5) names no member of a family of 4"},
      {{"--noisy-sd", "-0.1"}, "--noisy-sd needs a number from 0 to 5"},
  };
  for (const Case& c : cases) {
    SimSettings s;
    std::string error;
    // Every case but the first names the working directory, so that its own
    // fault is the one reported.
    std::vector<std::string> args = c.args;
    // Compares addresses, which works only because c is a reference into cases; with a copy the
    // first row would get "--out d" as well and no longer lack it.
    if (&c != &cases[0]) args.insert(args.begin(), {"--out", "d"});
    EXPECT_EQ(famsim::parse_arguments(args, s, error), ParseResult::Error) << c.message_part;
    EXPECT_NE(error.find(c.message_part), std::string::npos)
        << "message '" << error << "' lacks '" << c.message_part << "'";
  }
}

}  // namespace
