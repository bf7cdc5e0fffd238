// The programs' command lines run as a user runs them: for each line the
// exit status and the facts its messages must give. A refused command line
// writes nothing, not even into the folder it was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

struct Case {
  std::string program;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> out_parts;  // each must be in the standard output
  std::vector<std::string> err_parts;  // each must be on the standard error stream
  std::string err_absent;              // must not be there (when not empty)
};

TEST(CommandLines, StatusAndMessageFacts) {
  const std::string velmora = VELMORA_BIN, famsim = FAMSIM_BIN, famprep = FAMPREP_BIN,
                    famexport = FAMEXPORT_BIN, trelvo = TRELVO_BIN, cnvscore = CNVSCORE_BIN,
                    famcalib = FAMCALIB_BIN;
  // velmora's usage text word for word is tests/velmora's; here, that it is
  // there.
  const std::string velmora_forms = "usage: velmora ";
  const std::string prefix_warning = "is read as -share (option words are matched by their beginning)";
  const std::vector<Case> cases = {
      // velmora: its three forms, and nothing else.
      {velmora, {}, 1, {}, {"4, 5 or 6", "not 0", velmora_forms}, ""},
      {velmora, {"a", "b", "c"}, 1, {}, {"not 3", velmora_forms}, ""},
      {velmora, {"a", "b", "c", "d", "e", "f", "g"}, 1, {}, {"not 7", velmora_forms}, ""},
      {velmora, {"--help"}, 0, {velmora_forms, "trelvo -share"}, {}, ""},
      // velmora's option words for the stretches to leave out.
      {velmora, {"-flank", "5", "a", "b", "c", "d"}, 1, {}, {"Option -flank goes with -exclude FILE."}, ""},
      {velmora, {"-exclude", "s.bed", "-flank", "x", "a", "b", "c", "d"}, 1, {},
       {"Option -flank needs a whole number of markers from 0 to 100000, got 'x'."}, ""},
      {velmora, {"-exclude"}, 1, {}, {"Option -exclude needs a value."}, ""},
      // famsim: the working directory must be named.
      {famsim, {}, 1, {}, {"famsim: missing required option --out (see famsim --help)\n"}, ""},
      {famsim, {"--seed", "3", "--children", "1"}, 1, {}, {"missing required option --out"}, ""},
      {famsim, {"--help"}, 0,
       {"usage: famsim --out DIR", "--out DIR          working directory to write into (required)",
        "--children N       number of children (1 to 9; default 2)",
        "--markers N        markers per chromosome (50 to 100000; default 20000)"},
       {}, ""},
      // An unknown option is named as unknown, wherever it stands.
      {famprep, {"--bogus"}, 1, {}, {"famprep: unknown option '--bogus' (see famprep --help)\n"}, ""},
      {famprep, {"--vcf", "v", "--fam", "f", "--out", "o", "--bogus"}, 1, {},
       {"famprep: unknown option '--bogus'", "usage: famprep"}, "needs a value"},
      {famprep, {"--bogus", "1"}, 1, {}, {"unknown option '--bogus'"}, ""},
      {famprep, {"stray"}, 1, {}, {"famprep: unexpected argument 'stray'"}, ""},
      {famprep, {"--vcf", "v", "--flank"}, 1, {}, {"famprep: option --flank needs a value"}, ""},
      {famprep, {"--fam", "f"}, 1, {}, {"missing required options --vcf and --out"}, ""},
      {famprep, {"--help"}, 0,
       {"--min-markers N", "(1 to 10000000; default 100)", "--hom-run N", "default 0: none"}, {},
       ""},
      {famexport, {"--bogus"}, 1, {}, {"famexport: unknown option '--bogus' (see famexport --help)"},
       ""},
      {famexport, {"--calls", "c", "--keep-pieces=1"}, 1, {},
       {"famexport: option --keep-pieces takes no value"}, ""},
      {famexport, {"--calls", "c"}, 1, {}, {"missing required options --filelist and --pfb"}, ""},
      {famsim, {"--out", "d", "--bogus"}, 1, {}, {"famsim: unknown option '--bogus' (see famsim --help)"},
       ""},
      {cnvscore, {"--calls", "c", "--bogus"}, 1, {},
       {"cnvscore: unknown option '--bogus' (see cnvscore --help)\n"}, "usage:"},
      {cnvscore, {"--calls", "c", "--truth", "t", "--events-tsv="}, 1, {},
       {"cnvscore: option --events-tsv needs a file name\n"}, ""},
      {cnvscore, {"--help"}, 0,
       {"--min-markers N   leave true CNVs (and events) of fewer markers out of recall",
        "(default 1)", "--version"},
       {}, ""},
      {famcalib, {"--workdir", "w", "stray"}, 1, {},
       {"famcalib: unexpected argument 'stray' (see famcalib --help)\n"}, ""},
      {famcalib, {"--pfb", "m"}, 1, {},
       {"famcalib: missing required options --workdir, --filelist and --parafile "
        "(see famcalib --help)\n"},
       ""},
      {famcalib, {"--help"}, 0,
       {"usage: famcalib --workdir DIR", "--families N         simulated families (1 to 100; default 5)",
        "(default 2-12)", "(default the folder of famcalib)", "(default /usr/bin/python3)",
        "  --gcmodel FILE       your GC model for your markers, as trelvo -gcmodel takes it"},
       {}, ""},
      // --version is answered wherever it stands.
      {famprep, {"--vcf", "v", "--version"}, 0, {"famprep "}, {}, ""},
      {famsim, {"--children", "3", "--version"}, 0, {"famsim "}, {}, ""},
      {cnvscore, {"--calls", "c", "--version"}, 0, {"cnvscore "}, {}, ""},
      {famcalib, {"--families", "3", "--version"}, 0, {"famcalib "}, {}, ""},
      // trelvo keeps matching option words by their beginning, but says so.
      {trelvo, {"-sharex", "a", "-filelist", "b"}, 1, {},
       {"Warning: \"-sharex\" " + prefix_warning, "Bad Command:"}, ""},
      {trelvo, {"-share", "a", "-filelist", "b"}, 1, {}, {"Bad Command:"}, prefix_warning},
  };
  for (const Case& c : cases) {
    std::string label = c.program.substr(c.program.rfind('/') + 1);
    for (const std::string& a : c.args) label += " [" + a + "]";
    testutil::TempDir dir;
    const testutil::RunResult r = testutil::run(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
    for (const std::string& part : c.out_parts)
      EXPECT_NE(r.out.find(part), std::string::npos) << label << ": no '" << part << "' in\n" << r.out;
    for (const std::string& part : c.err_parts)
      EXPECT_NE(r.err.find(part), std::string::npos) << label << ": no '" << part << "' in\n" << r.err;
    if (!c.err_absent.empty()) {
      EXPECT_EQ(r.err.find(c.err_absent), std::string::npos) << label << "\n" << r.err;
    }
    // Asked-for texts go to standard output alone; refusals to stderr alone.
    EXPECT_EQ(c.status == 0 ? r.err : r.out, "") << label;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ADD_FAILURE() << label << " left " << entry.path();
  }
}

}  // namespace
