// The files trelvo reads: the platform marker map, one intensity file per
// member and the parameter file.
//
// With --vendor-layout the marker map and the intensity files take the shape
// of real exports: the map gets a title line, rows on X, Y, XY and MT, and
// its rows in shuffled order; every intensity file has the columns Name, Chr,
// Position, GType, Log R Ratio, B Allele Freq in the vendor's order and its
// records shuffled. The values are those of the plain layout, drawn in the
// same order, so both layouts must give trelvo the very same data.
//
// With --final-report the members' values go also into one final report of
// the vendor's software: a [Header] block, then under [Data] a row per
// marker and member (members one after the other, rows in the order of
// their intensity files), with the member's Sample ID; the values are
// written as in the intensity files.
//
// Chromosome X's rows (with --chrx) come after the autosomes' in the plain
// layout and are merged into the shuffled order of the vendor layout, with
// the chromosome named X; the other markers named X and XY are then left
// out.
#include <algorithm>
#include <numeric>
#include <vector>

#include "ArrayModel.h"
#include "Famsim.h"
#include "GcWaves.h"
#include "OutFile.h"
#include "Random.h"
#include "WriteHelpers.h"

namespace famsim {

namespace {

// Markers of the chromosomes trelvo leaves out, in vendor-layout files only.
const char* const kOtherChromosomes[] = {"X", "Y", "XY", "MT"};
const int kOtherMarkersEach = 3;
const int kOtherMarkers = 4 * kOtherMarkersEach;
const long long kOtherFirstId = 900000000;

// A row of the map or of an intensity file: a marker (chromosome index and
// marker index) or, with chromosome index -1, other marker k.
struct Row {
  int chrom;
  int marker;
};

// The autosomes' rows, the other markers (with_other), then X's rows.
std::vector<Row> all_rows(const Family& family, bool with_other) {
  std::vector<Row> rows;
  const int autosomes = family.settings.chromosomes;
  for (int c = 0; c < autosomes; ++c)
    for (int m = 0; m < family.chroms[c].markers(); ++m) rows.push_back({c, m});
  if (with_other)
    for (int k = 0; k < kOtherMarkers; ++k) rows.push_back({-1, k});
  if (family.has_x())
    for (int m = 0; m < family.chroms[autosomes].markers(); ++m) rows.push_back({autosomes, m});
  return rows;
}

size_t x_rows(const Family& family) {
  return family.has_x() ? static_cast<size_t>(family.chroms.back().markers()) : 0;
}

// With X simulated its own rows stand for X and XY: the other markers of
// those names are not written.
bool left_out(const Family& family, const Row& row) {
  if (row.chrom >= 0 || !family.has_x()) return false;
  const int name = row.marker / kOtherMarkersEach;
  return name == 0 || name == 2;
}

// The order of a vendor-layout file's rows: all but X's shuffled from seed,
// as they were before X could be simulated; X's rows shuffled from x_seed
// and merged in at random places, so that the other rows keep their order.
std::vector<size_t> shuffled_order(size_t total, size_t x, uint64_t seed, uint64_t x_seed) {
  const size_t base = total - x;
  std::vector<size_t> order(base);
  std::iota(order.begin(), order.end(), 0);
  Rng rng(seed);
  for (size_t i = base - 1; i > 0; --i) std::swap(order[i], order[rng.below(static_cast<int>(i) + 1)]);
  if (x == 0) return order;
  std::vector<size_t> xs(x);
  std::iota(xs.begin(), xs.end(), base);
  Rng xrng(x_seed);
  for (size_t i = x - 1; i > 0; --i) std::swap(xs[i], xs[xrng.below(static_cast<int>(i) + 1)]);
  std::vector<size_t> merged;
  merged.reserve(total);
  size_t a = 0, b = 0;
  while (a < base || b < x) {
    const bool take_x = b < x && (a == base || xrng.uniform() * static_cast<double>(total - a - b) <
                                                   static_cast<double>(x - b));
    merged.push_back(take_x ? xs[b++] : order[a++]);
  }
  return merged;
}

// Name, chromosome and position of a row, each followed by a tab.
void put_row_place(OutFile& out, const Family& family, const Row& row) {
  if (row.chrom < 0) {
    out.put("rs");
    out.put_int(kOtherFirstId + row.marker);
    out.put('\t');
    out.put(kOtherChromosomes[row.marker / kOtherMarkersEach]);
    out.put('\t');
    out.put_int(1000 * (row.marker + 1));
  } else {
    const SimChromosome& chrom = family.chroms[row.chrom];
    put_marker_name(out, chrom, row.marker);
    out.put('\t');
    put_chromosome_name(out, chrom);
    out.put('\t');
    out.put_int(chrom.pos[row.marker]);
  }
  out.put('\t');
}

// The GC content at each row, with --gc-waves; empty without.
std::vector<double> rows_gc(const Family& family, const std::vector<Row>& rows) {
  const SimSettings& s = family.settings;
  std::vector<double> row_gc;
  if (s.gc_waves > 0) {
    std::vector<std::vector<double>> gc;
    for (const SimChromosome& chrom : family.chroms) gc.push_back(simulated_gc(s, chrom));
    row_gc.assign(rows.size(), kGcCentre);
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].chrom >= 0) row_gc[r] = gc[static_cast<size_t>(rows[r].chrom)][static_cast<size_t>(rows[r].marker)];
  }
  return row_gc;
}

// One member's values at the rows (those of other chromosomes are left as
// they are), drawn in marker order whatever order they are written in.
void draw_member_signal(const Family& family, int member, const std::vector<Row>& rows,
                        const std::vector<double>& row_gc, std::vector<double>& baf, std::vector<double>& lrr,
                        std::vector<char>& missing) {
  const SimSettings& s = family.settings;
  Rng autosomes(stream_seed(s.seed, 100 + member));
  const SampleEffect effect = draw_sample_effect(s, autosomes);
  // X's values come from streams of their own: the autosomes' are those of
  // a run without X.
  Rng x(stream_seed(s.seed, 700 + member));
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].chrom < 0) continue;
    const SimChromosome& chrom = family.chroms[rows[r].chrom];
    Rng& rng = chrom.is_x() ? x : autosomes;
    simulate_probe(family.state(member, rows[r].chrom, rows[r].marker), chrom.cn_probe[rows[r].marker] != 0,
                   s.noise, s.baf_factor(), s.outlier_rate, effect, rng, baf[r], lrr[r]);
    // The missing draw is made only when missing values are asked for,
    // so that runs without them keep their random stream.
    missing[r] = s.missing_rate > 0 && rng.uniform() < s.missing_rate;
  }
  // The noisy member's extra noise comes from a stream of its own, so
  // every other value stays as without it.
  if (member + 1 == s.noisy_member) {
    Rng extra(stream_seed(s.seed, 400 + member));
    Rng extra_x(stream_seed(s.seed, 720 + member));
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r].chrom >= 0)
        lrr[r] += s.noisy_lrr_sd * (family.chroms[rows[r].chrom].is_x() ? extra_x : extra).normal();
  }
  if (!row_gc.empty()) {
    const double strength = s.gc_waves * gc_wave_factor(s, member);
    for (size_t r = 0; r < rows.size(); ++r) lrr[r] += strength * (row_gc[r] - kGcCentre) / 0.1;
  }
}

// A member's rows of the final report, in the given order.
void put_report_rows(OutFile& out, const Family& family, const std::string& id, const std::vector<Row>& rows,
                     const std::vector<size_t>& order, const std::vector<double>& baf,
                     const std::vector<double>& lrr, const std::vector<char>& missing) {
  for (size_t r : order) {
    const Row& row = rows[r];
    if (left_out(family, row)) continue;
    out.put(id);
    out.put('\t');
    put_row_place(out, family, row);
    if (missing[r]) {
      out.put("--\tNaN\tNaN\n");
      continue;
    }
    const bool cn = row.chrom >= 0 && family.chroms[row.chrom].cn_probe[row.marker];
    out.put(cn ? "NC" : baf[r] < 0.25 ? "AA" : baf[r] > 0.75 ? "BB" : "AB");
    out.put('\t');
    out.put_fixed(baf[r], 4);
    out.put('\t');
    out.put_fixed(lrr[r], 4);
    out.put('\n');
  }
}

}  // namespace

void member_signal(const Family& family, int member, MemberSignal& out) {
  const std::vector<Row> rows = all_rows(family, false);
  out.baf.assign(rows.size(), 0.5);
  out.lrr.assign(rows.size(), 0.0);
  out.missing.assign(rows.size(), 0);
  draw_member_signal(family, member, rows, rows_gc(family, rows), out.baf, out.lrr, out.missing);
}

bool write_marker_map(const Family& family, const std::string& dir, std::string& error) {
  const bool vendor = family.settings.vendor_layout;
  OutFile out;
  if (!start_file(out, dir + "/" + kMarkerMapPath, error)) return false;
  if (family.settings.pfb_title || vendor) out.put("Name\tChr\tPosition\tPFB\n");
  const std::vector<Row> rows = all_rows(family, vendor);
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  if (vendor)
    order = shuffled_order(rows.size(), x_rows(family), stream_seed(family.settings.seed, 200),
                           stream_seed(family.settings.seed, 201));
  for (size_t r : order) {
    const Row& row = rows[r];
    if (left_out(family, row)) continue;
    put_row_place(out, family, row);
    if (row.chrom >= 0 && family.chroms[row.chrom].cn_probe[row.marker])
      out.put('2');
    else
      out.put_fixed(row.chrom >= 0 ? family.chroms[row.chrom].pfb[row.marker] : 0.5, 3);
    out.put('\n');
  }
  return finish_file(out, error);
}

bool write_intensity_files(const Family& family, const std::string& dir, std::string& error) {
  const SimSettings& s = family.settings;
  const bool vendor = s.vendor_layout;
  std::vector<Row> rows = all_rows(family, vendor);
  std::vector<double> baf(rows.size(), 0.5), lrr(rows.size(), 0.0);
  std::vector<char> missing(rows.size(), 0);
  std::vector<size_t> order(rows.size());
  const std::vector<double> row_gc = rows_gc(family, rows);
  OutFile report;
  if (s.final_report) {
    if (!start_file(report, dir + "/" + kFinalReportName, error)) return false;
    size_t written = 0;
    for (const Row& row : rows) written += !left_out(family, row);
    const std::string snps = std::to_string(written);
    const std::string samples = std::to_string(family.members());
    report.put("[Header]\nContent\tfamsim simulated array\nNum SNPs\t" + snps + "\nTotal SNPs\t" + snps +
               "\nNum Samples\t" + samples + "\nTotal Samples\t" + samples +
               "\n[Data]\nSample ID\tSNP Name\tChr\tPosition\tGType\tB Allele Freq\tLog R Ratio\n");
  }
  for (int member = 0; member < family.members(); ++member) {
    draw_member_signal(family, member, rows, row_gc, baf, lrr, missing);
    std::iota(order.begin(), order.end(), 0);
    if (vendor)
      order = shuffled_order(rows.size(), x_rows(family), stream_seed(s.seed, 300 + member),
                             stream_seed(s.seed, 320 + member));

    OutFile out;
    if (!start_file(out, dir + "/" + sample_file(family, member), error)) return false;
    const std::string id = family.member_id(member);
    if (vendor)
      out.put("Name\tChr\tPosition\t" + id + ".GType\t" + id + ".Log R Ratio\t" + id + ".B Allele Freq\n");
    else
      out.put("Name\t" + id + ".B Allele Freq\t" + id + ".Log R Ratio\n");
    for (size_t r : order) {
      const Row& row = rows[r];
      if (left_out(family, row)) continue;
      if (missing[r]) {
        if (vendor) {
          put_row_place(out, family, row);
          out.put("--\tNaN\tNaN\n");
        } else {
          put_marker_name(out, family.chroms[row.chrom], row.marker);
          out.put("\tNaN\tNaN\n");
        }
        continue;
      }
      if (vendor) {
        put_row_place(out, family, row);
        const bool cn = row.chrom >= 0 && family.chroms[row.chrom].cn_probe[row.marker];
        out.put(cn ? "NC" : baf[r] < 0.25 ? "AA" : baf[r] > 0.75 ? "BB" : "AB");
        out.put('\t');
        out.put_fixed(lrr[r], 4);
        out.put('\t');
        out.put_fixed(baf[r], 4);
      } else {
        put_marker_name(out, family.chroms[row.chrom], row.marker);
        out.put('\t');
        out.put_fixed(baf[r], 4);
        out.put('\t');
        out.put_fixed(lrr[r], 4);
      }
      out.put('\n');
    }
    if (!finish_file(out, error)) return false;
    if (s.final_report) put_report_rows(report, family, id, rows, order, baf, lrr, missing);
  }
  return !s.final_report || finish_file(report, error);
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
