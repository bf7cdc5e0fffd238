// The files trelvo reads: the platform marker map, one intensity file per
// member and the parameter file.
#include "ArrayModel.h"
#include "Famsim.h"
#include "OutFile.h"
#include "Random.h"
#include "WriteHelpers.h"

namespace famsim {

bool write_marker_map(const Family& family, const std::string& dir, std::string& error) {
  OutFile out;
  if (!start_file(out, dir + "/" + kMarkerMapPath, error)) return false;
  if (family.settings.pfb_title) out.put("Name\tChr\tPosition\tPFB\n");
  for (const SimChromosome& chrom : family.chroms) {
    for (int m = 0; m < chrom.markers(); ++m) {
      put_marker_name(out, chrom, m);
      out.put('\t');
      out.put_int(chrom.number);
      out.put('\t');
      out.put_int(chrom.pos[m]);
      out.put('\t');
      if (chrom.cn_probe[m])
        out.put('2');
      else
        out.put_fixed(chrom.pfb[m], 3);
      out.put('\n');
    }
  }
  return finish_file(out, error);
}

bool write_intensity_files(const Family& family, const std::string& dir, std::string& error) {
  const SimSettings& s = family.settings;
  for (int member = 0; member < family.members(); ++member) {
    Rng rng(stream_seed(s.seed, 100 + member));
    const SampleEffect effect = draw_sample_effect(s, rng);
    OutFile out;
    if (!start_file(out, dir + "/" + sample_file(family, member), error)) return false;
    const std::string id = family.member_id(member);
    out.put("Name\t" + id + ".B Allele Freq\t" + id + ".Log R Ratio\n");
    for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
      const SimChromosome& chrom = family.chroms[c];
      for (int m = 0; m < chrom.markers(); ++m) {
        double baf = 0, lrr = 0;
        simulate_probe(family.state(member, c, m), chrom.cn_probe[m] != 0, s.noise,
                       s.baf_factor(), s.outlier_rate, effect, rng, baf, lrr);
        put_marker_name(out, chrom, m);
        // The missing draw is made only when missing values are asked for,
        // so that runs without them keep their random stream.
        if (s.missing_rate > 0 && rng.uniform() < s.missing_rate) {
          out.put("\tNaN\tNaN\n");
          continue;
        }
        out.put('\t');
        out.put_fixed(baf, 4);
        out.put('\t');
        out.put_fixed(lrr, 4);
        out.put('\n');
      }
    }
    if (!finish_file(out, error)) return false;
  }
  return true;
}

bool write_parameter_file(const Family& family, const std::string& dir, std::string& error) {
  // trelvo rescales every sample so that the SNP probes' spread is 0.16, the
  // spread of copy number 2: that undoes the noise factor on the LRR, so the
  // means shrink by it and the spreads are those of the model. BAF values are
  // not rescaled.
  const double noise = family.settings.noise;
  const double baf_noise = family.settings.baf_factor();
  OutFile out;
  if (!start_file(out, dir + "/" + kParameterName, error)) return false;
  for (int c = 0; c < 5; ++c) {
    if (c) out.put(' ');
    out.put_general(kLrrMean[c] / noise);
  }
  out.put('\n');
  for (int c = 0; c < 5; ++c) {
    if (c) out.put(' ');
    out.put_general(kLrrSd[c]);
  }
  out.put('\n');
  for (int k = 0; k < 5; ++k) {
    if (k) out.put(' ');
    out.put_general(kBafSd[k < 4 ? k : 3] * baf_noise);
  }
  out.put('\n');
  return finish_file(out, error);
}

}  // namespace famsim
