// Without --chrx famsim writes exactly the files it wrote before it could
// simulate chromosome X. The digests below were taken from runs of the
// program as it was then, on two families that go through every writer
// (the VCF and IBD truth with switch errors, GC waves, missing values, a
// noisy member, a placed CNV, the final report; the vendor layout, the VCF
// with the signal, a shared map seed). Compressed files are compared by
// their text, so a zlib of another version does not count as a change.
#include <gtest/gtest.h>

#include <htslib/bgzf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::TempDir;

// FNV-1a, 64 bits.
uint64_t digest(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string gunzip(const std::string& path) {
  std::string text;
  BGZF* in = bgzf_open(path.c_str(), "r");
  if (!in) return text;
  char buf[65536];
  ssize_t n;
  while ((n = bgzf_read(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  bgzf_close(in);
  return text;
}

// Every file under dir by relative path, with the digest of its text.
std::map<std::string, uint64_t> digests(const std::string& dir) {
  std::map<std::string, uint64_t> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string path = e.path().string();
    const bool gz = e.path().extension() == ".gz";
    out[std::filesystem::relative(e.path(), dir).string()] =
        digest(gz ? gunzip(path) : tooltest::read_file(path));
  }
  return out;
}

famsim::SimSettings first_family(const std::string& dir) {
  famsim::SimSettings s = tooltest::family_settings(21, 3, 2, 600, dir);
  s.spacing = 40000;
  tooltest::set_cnv_counts(s, 2, 2);
  s.vcf = true;
  s.switch_error_mb = 20;
  s.gc_waves = 0.3;
  s.missing_rate = 0.01;
  s.noisy_member = 4;
  s.final_report = true;
  s.placed = {{1, 101, 120, 3, 2}};
  return s;
}

famsim::SimSettings second_family(const std::string& dir) {
  famsim::SimSettings s = tooltest::family_settings(22, 2, 2, 500, dir);
  s.vendor_layout = true;
  s.vcf_signal = true;
  s.vcf_chr_prefix = true;
  s.pfb_title = true;
  s.has_map_seed = true;
  s.map_seed = 5;
  return s;
}

TEST(FamsimWithoutX, FilesAsBefore) {
  const std::map<std::string, uint64_t> first_expected = {
      {"chr1.map", 0x0986cba423f6f14fULL},
      {"chr1.match", 0xfde5308ead1241c4ULL},
      {"chr1.ped", 0x5d3a1a4915761973ULL},
      {"chr2.map", 0x5edd28a63d66bac6ULL},
      {"chr2.match", 0x0268ce0dc911e69bULL},
      {"chr2.ped", 0x81f38d15c1c16442ULL},
      {"configfile/Illumina.550k.pfb", 0x050c32702e75a1d6ULL},
      {"configfile/gc_model.txt", 0x5f33f5a5072f2166ULL},
      {"family.txt", 0xae16fe746eb2610bULL},
      {"family.vcf.gz", 0x364f4e4cc67490b9ULL},
      {"filelist.txt", 0xb56a0fa1abad7799ULL},
      {"filelist_final_report.txt", 0xfa4ee1cf736bd425ULL},
      {"final_report.txt", 0x33a341afce8cce45ULL},
      {"parameters.txt", 0xa1726ea0a1663664ULL},
      {"samples/FAM1_child1.txt", 0x7cd9ea4fdee0079fULL},
      {"samples/FAM1_child2.txt", 0x19607cfef92ffefeULL},
      {"samples/FAM1_child3.txt", 0x046c833852a26ee7ULL},
      {"samples/FAM1_father.txt", 0xc6014fe0669ded8eULL},
      {"samples/FAM1_mother.txt", 0xed1df04b0d4bdc53ULL},
      {"truth_cnv.txt", 0x35813f9b9be59f02ULL},
      {"truth_haplotypes.txt", 0x1fc5f8c5d188c27aULL},
      {"truth_segments.ibd.gz", 0xd1ec0b4950a1d907ULL},
  };
  const std::map<std::string, uint64_t> second_expected = {
      {"chr1.map", 0x1ec7317a3be519e3ULL},
      {"chr1.match", 0x8a481b376a69a436ULL},
      {"chr1.ped", 0x4db44e3397ceaf57ULL},
      {"chr2.map", 0x24c1c764ecf7bb8cULL},
      {"chr2.match", 0x6768d1b718f92559ULL},
      {"chr2.ped", 0x2e1a7f6198cfd39bULL},
      {"configfile/Illumina.550k.pfb", 0x322059f8dbbde346ULL},
      {"family.txt", 0xfc51ef0208af70a0ULL},
      {"family.vcf.gz", 0xcc2014cb3bbda46cULL},
      {"filelist.txt", 0xb410e1bad7b1e5e1ULL},
      {"parameters.txt", 0xa1726ea0a1663664ULL},
      {"samples/FAM1_child1.txt", 0xc39e39995fb90b3bULL},
      {"samples/FAM1_child2.txt", 0xa1060cd1845bf796ULL},
      {"samples/FAM1_father.txt", 0x411ba5424b61b78fULL},
      {"samples/FAM1_mother.txt", 0x86a3005d7109e757ULL},
      {"truth_cnv.txt", 0xec74b777efb7b9ecULL},
      {"truth_haplotypes.txt", 0x328af0ecb8f94071ULL},
      {"truth_segments.ibd.gz", 0x1c03e6138403b9aeULL},
  };
  TempDir a, b;
  ASSERT_EQ(famsim::run_famsim(first_family(a.str())), 0);
  ASSERT_EQ(famsim::run_famsim(second_family(b.str())), 0);
  const auto first = digests(a.str()), second = digests(b.str());
  EXPECT_EQ(first, first_expected);
  EXPECT_EQ(second, second_expected);
}

}  // namespace
