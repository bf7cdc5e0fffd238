// famgc: writes the GC model trelvo -gcmodel reads, for the markers of a
// marker map, from the reference FASTA their positions refer to.
#include <cstdio>
#include <string>
#include <vector>

#include "GcModel.h"
#include "OptionTable.h"
#include "ProgramMain.h"

namespace {

// The options are bound to these local variables by address, so parsing fills them directly and
// they must stay in scope until it is done. The window keeps its initial 1000000 bases unless
// parsing changes it.
int famgc_main(int argc, char** argv) {
  std::string map_path, fasta_path, out_path;
  int window = 1000000;
  OptionTable t("famgc");
  t.text("usage: famgc --map FILE --fasta FILE --out FILE [--window N]\n"
         "Writes a GC model (Name Chr Position GC, a percentage) for the markers of a marker map:\n"
         "per marker the share of G and C among the A, C, G and T of the reference around it.\n");
  t.text_option("--map", "FILE", &map_path, "marker map: Name Chr Position PFB").required().non_empty("a path");
  t.text_option("--fasta", "FILE", &fasta_path,
                "reference FASTA of the map's positions, plain or bgzipped (indexed beside it when "
                "it has no .fai); chromosome C is the contig C or chrC")
      .required()
      .non_empty("a path");
  t.text_option("--out", "FILE", &out_path, "GC model to write").required().non_empty("a path");
  t.whole("--window", "N", &window, 1, 100000000, "bases of the window centred on each marker");
  t.help_and_version();
  std::string error;
  // The program name in argv[0] is left out, so the table sees only the arguments.
  const OptionParse outcome = t.parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (outcome != OptionParse::Run) return report_command_line(outcome, "famgc", t.help(), error, false);
  GcFromFastaCounts counts;
  // A failure here ends the run with status 1 and the message left in error; the counts are
  // printed only after success.
  if (!make_gc_model(map_path, fasta_path, window, out_path, counts, error)) {
    std::fprintf(stderr, "famgc: %s\n", error.c_str());
    return 1;
  }
  // Markers without a value and chromosomes absent from the FASTA are reported but do not count as
  // failure: the function still returns 0.
  std::fprintf(stderr, "famgc: %s: %ld markers, %ld without a GC value, %d chromosomes not in %s\n",
               out_path.c_str(), counts.markers, counts.without_value, counts.missing_contigs,
               fasta_path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_program("famgc", famgc_main, argc, argv); }
