// famsim --vcf-signal: the VCF holds every marker with each member's LRR and
// BAF, read back as a signal file gives the member's intensity file marker
// by marker, and its genotypes are those of the VCF written without the
// signal.
#include <gtest/gtest.h>
#include <htslib/hts.h>
#include <htslib/kseq.h>
#include <htslib/kstring.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Famsim.h"
#include "SignalFile.h"
#include "ToolTestUtil.h"
#include "test_util.h"

namespace {

using Values = std::map<std::string, std::tuple<bool, double, double>>;

Values read_signal(const std::string& path, const std::string& sample) {
  Values out;
  SignalFile file;
  EXPECT_TRUE(file.open(path, sample)) << path << ": " << file.error();
  SignalRecord r;
  while (file.next(r)) out[std::string(r.name)] = {r.missing, r.lrr, r.baf};
  EXPECT_EQ(file.error(), "") << path;
  return out;
}

// The lines of a bgzipped text file.
std::vector<std::string> vcf_lines(const std::string& path) {
  std::vector<std::string> lines;
  htsFile* f = hts_open(path.c_str(), "r");
  EXPECT_NE(f, nullptr) << path;
  if (!f) return lines;
  kstring_t s = KS_INITIALIZE;
  while (hts_getline(f, KS_SEP_LINE, &s) >= 0) lines.emplace_back(s.s, s.l);
  ks_free(&s);
  hts_close(f);
  return lines;
}

TEST(FamsimVcfSignal, TheVcfGivesTheIntensityFilesValuesAndTheSameGenotypes) {
  tooltest::TempDir with, without;
  famsim::SimSettings s = tooltest::family_settings(7, 2, 2, 1500, with.str());
  s.missing_rate = 0.02;  // missing values are written '.'
  s.vcf_signal = true;    // implies --vcf
  ASSERT_EQ(famsim::run_famsim(s), 0);
  s.out_dir = without.str();
  s.vcf_signal = false;
  s.vcf = true;
  ASSERT_EQ(famsim::run_famsim(s), 0);

  const std::string vcf = with.str() + "/family.vcf.gz";
  for (const char* member : {"FAM1_father", "FAM1_mother", "FAM1_child1", "FAM1_child2"}) {
    const Values file = read_signal(with.str() + "/samples/" + member + ".txt", member);
    const Values from_vcf = read_signal(vcf, member);
    ASSERT_EQ(file.size(), 3000u) << member;
    EXPECT_TRUE(from_vcf == file) << member;
    long missing = 0;
    for (const auto& [name, v] : file) missing += std::get<0>(v);
    EXPECT_GT(missing, 0) << member;
  }

  // Less the signal and the copy-number probes, the VCF is the one of --vcf.
  const std::vector<std::string> plain = vcf_lines(without.str() + "/family.vcf.gz");
  std::vector<std::string> stripped;
  long cn_probes = 0;
  for (std::string line : vcf_lines(vcf)) {
    if (line.find("\tN\t<CNV>\t") != std::string::npos) {
      ++cn_probes;
      continue;
    }
    if (line.rfind("##ALT=<ID=CNV", 0) == 0 || line.rfind("##FORMAT=<ID=BAF", 0) == 0 ||
        line.rfind("##FORMAT=<ID=LRR", 0) == 0)
      continue;
    if (line[0] != '#' && line.find("\tGT:BAF:LRR\t") != std::string::npos) {
      std::vector<std::string> f = tooltest::tab_fields(line);
      line = f[0];
      for (size_t i = 1; i < f.size(); ++i) line += "\t" + (i >= 8 ? f[i].substr(0, f[i].find(':')) : f[i]);
    }
    stripped.push_back(line);
  }
  EXPECT_GT(cn_probes, 0);
  EXPECT_EQ(stripped, plain);
}

}  // namespace
