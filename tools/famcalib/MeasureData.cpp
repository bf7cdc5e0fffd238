// The user's family measured with trelvo's own marker map reader, sample
// reader and normalisation, so that famcalib sees the data as trelvo does.
#include "MeasureData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArrayModel.h"
#include "ChromosomeX.h"
#include "FileList.h"
#include "GcAdjust.h"
#include "MarkerMap.h"
#include "MarkerMapView.h"
#include "RunInputs.h"
#include "SampleLoader.h"
#include "SampleQuality.h"

namespace famcalib {

namespace {

// A sample whose SNP-probe LRR noise (the spread of differences between
// neighbouring probes, which its own CNVs do not inflate) is this or more is
// set aside by trelvo.
const double kBadSampleNoise = 0.35;
const int kMaxChildren = 9;  // famsim's limit

bool read_members(const std::string& path, std::vector<MemberFigures>& members,
                  std::string& error) {
  FileList list;
  if (!read_usable_file_list(path, list, error)) return false;
  for (const FileListRecord& r : list.records) {
    MemberFigures m;
    m.path = r.path;
    m.id = r.sample_id;
    members.push_back(m);
  }
  const int n = static_cast<int>(members.size());
  if (n < 3 || n > kMaxChildren + 2) {
    error = "file list " + path + " names " + std::to_string(n) +
            " members; famcalib needs a father, a mother and 1 to " + std::to_string(kMaxChildren) +
            " children";
    return false;
  }
  return true;
}

// The autosomes only: the change penalty is calibrated on them, and X (23)
// is left out of every figure.
void measure_map(const MarkerMapView& map, DataFigures& f) {
  double span = 0;
  long long gaps = 0, cn_probes = 0;
  for (int c = 1; c <= 22; ++c) {
    const int n = map.ChrMarkerNum[c];
    if (n == 0) continue;
    ++f.chromosomes;
    f.markers += n;
    int lo = map.MarkerPos[c][0], hi = lo;
    for (int i = 0; i < n; ++i) {
      lo = std::min(lo, map.MarkerPos[c][i]);
      hi = std::max(hi, map.MarkerPos[c][i]);
      if (is_copy_number_probe_name(map.MarkerName[c][i])) ++cn_probes;
    }
    span += hi - lo;
    gaps += n - 1;
  }
  f.spacing = gaps > 0 ? span / gaps : 0;
  f.cn_fraction = f.markers > 0 ? static_cast<double>(cn_probes) / f.markers : 0;
}

}  // namespace

namespace {

// 1.4826 x the median of |v|: the standard deviation of normal values
// centred on 0, robust against a few wild ones. values is reordered.
double robust_spread(std::vector<double>& values) {
  if (values.empty()) return 0;
  const size_t mid = values.size() / 2;
  for (double& v : values) v = std::fabs(v);
  std::nth_element(values.begin(), values.begin() + mid, values.end());
  return 1.4826 * values[mid];
}

}  // namespace

double difference_spread(std::vector<double>& differences) {
  return robust_spread(differences) / std::sqrt(2.0);
}

double het_baf_spread(const std::vector<double>& values) {
  std::vector<double> deviations;
  deviations.reserve(values.size());
  for (double b : values)
    if (b > 0.25 && b < 0.75) deviations.push_back(b - 0.5);
  return robust_spread(deviations);
}

namespace {

// trelvo's marker map, a sample loader on it and the GC values of its
// markers (empty without a GC model).
struct TrelvoData {
  MarkerMapView map;
  SampleLoader sample{map};
  Vector<double> gc;
};

// The map, and with gc_model the GC model, read as trelvo reads them.
bool read_map(const std::string& pfb, const std::string& gc_model, TrelvoData& data,
              std::string& error) {
  data.map.InitialIntensity();
  if (data.map.readMAPFile(pfb) != 0) {
    error = "marker map " + pfb + " could not be opened";
    return false;
  }
  std::fputc('\n', stderr);
  if (gc_model.empty()) return true;
  // trelvo's reader has said what is wrong, with the line, just above.
  if (ReadGcModel(gc_model, data.map, data.gc) != 0) {
    error = "GC model " + gc_model + " cannot be used with the marker map " + pfb +
            " (the reason is given above)";
    return false;
  }
  std::fputc('\n', stderr);
  return true;
}

}  // namespace

double wave_strength(const std::vector<MemberFigures>& members) {
  double sum = 0;
  int used = 0;
  for (const MemberFigures& m : members) {
    if (!m.used) continue;
    ++used;
    if (!std::isfinite(m.wf) || !std::isfinite(m.wf_adjusted)) continue;
    sum += std::sqrt(std::max(0.0, m.wf * m.wf - m.wf_adjusted * m.wf_adjusted));
  }
  const double strength = used > 0 ? sum / used / kWfPerGcWave : 0;
  return std::min(5.0, std::max(0.01, strength));
}

bool measure_waviness(const std::string& folder, const std::string& filelist,
                      const std::string& pfb, std::vector<double>& wf, std::string& error) {
  wf.clear();
  const auto inside = [&folder](const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : folder + "/" + path;
  };
  std::vector<MemberFigures> members;
  TrelvoData data;
  if (!read_members(inside(filelist), members, error) ||
      !read_map(inside(pfb), std::string(), data, error))
    return false;
  for (const MemberFigures& m : members) {
    if (data.sample.readINTFileAllChr(inside(m.path)) != 0) {
      error = "intensity file " + inside(m.path) + " of " + m.id + " could not be opened";
      return false;
    }
    wf.push_back(waviness_factor(data.sample.LRR, data.map.ChrStart, data.map.MarkerPos));
  }
  return true;
}

namespace {

// Buffers kept from one member to the next.
struct MemberBuffers {
  std::vector<double> snp_baf, differences;
  std::vector<char> had_value;
};

// The noise on the normalised scale, from neighbouring SNP probes with
// values (had_value, before the normalisation filled the gaps) on one
// chromosome.
double neighbour_noise(const TrelvoData& data, MemberBuffers& b) {
  b.differences.clear();
  for (int c = 1; c <= 22; ++c) {
    int previous = -1;
    for (int g = data.map.ChrStart[c]; g < data.map.ChrStart[c + 1]; ++g) {
      if (!b.had_value[g]) continue;
      if (previous >= 0) b.differences.push_back(data.sample.LRR[g] - data.sample.LRR[previous]);
      previous = g;
    }
  }
  return difference_spread(b.differences);
}

// One member's figures, its signal read as trelvo reads it.
bool measure_member(TrelvoData& data, const std::string& pfb, const std::string& gc_model,
                    MemberFigures& m, MemberBuffers& b, std::string& error) {
  // The member's own columns or rows of a file of several samples (a
  // final report, a VCF), as trelvo reads them.
  if (data.sample.readINTFileAllChr(m.path, m.id) != 0) {
    error = "intensity file " + m.path + " of " + m.id + " could not be opened";
    return false;
  }
  // The autosomes' markers: X, after them, is not measured.
  const int total = data.map.ChrStart[kChromosomeX];
  int missing = 0;
  b.snp_baf.clear();
  for (int g = 0; g < total; ++g) {
    if (data.sample.LRR[g] < -100) {
      ++missing;
      continue;
    }
    if (data.sample.CNProbe[g] == 0) b.snp_baf.push_back(data.sample.BAF[g]);
  }
  m.markers = total;
  m.missing_share = total > 0 ? static_cast<double>(missing) / total : 1;
  m.baf_spread = het_baf_spread(b.snp_baf);
  if (missing == total) {
    error = "intensity file " + m.path + " of " + m.id + " has no values for the markers of " + pfb;
    return false;
  }
  // With a model the member is seen as trelvo sees it: its waves measured
  // on the values as read, then taken out before the noise figures.
  if (!gc_model.empty()) {
    m.wf = waviness_factor(data.sample.LRR, data.map.ChrStart, data.map.MarkerPos);
    if (adjust_for_gc(data.sample.LRR, data.gc).fitted)
      m.wf_adjusted = waviness_factor(data.sample.LRR, data.map.ChrStart, data.map.MarkerPos);
  }
  // The markers that had values, before the normalisation fills the gaps.
  b.had_value.assign(data.sample.LRR.size(), 0);
  for (int g = 0; g < total; ++g)
    b.had_value[g] = data.sample.LRR[g] > -100 && data.sample.CNProbe[g] == 0;
  const Vector<double> normalisation = data.sample.Normalization_Single_lasso_RS_CNV();
  std::fputc('\n', stderr);
  m.lrr_spread = normalisation[2];
  // Back in the file's units.
  m.noise_spread = neighbour_noise(data, b) * m.lrr_spread / 0.16;
  // trelvo's gate: the noise figure, as trelvo measures it on the values as
  // read (the same differences, back in the file's units).
  m.used = m.noise_spread < kBadSampleNoise;
  return true;
}

// The family's figures from the members trelvo would use.
bool family_figures(const std::string& filelist, bool with_gc_model, DataFigures& f, std::string& error) {
  double lrr_sum = 0, baf_sum = 0, missing_sum = 0;
  int used = 0;
  for (const MemberFigures& m : f.members) {
    if (!m.used) continue;
    ++used;
    lrr_sum += m.noise_spread;
    baf_sum += m.baf_spread;
    missing_sum += m.missing_share;
  }
  if (used == 0) {
    error = "every member of " + filelist +
            " has an LRR noise of 0.35 or more; trelvo would set "
            "them all aside";
    return false;
  }
  f.lrr_noise = lrr_sum / used / famsim::kLrrSd[2];
  f.baf_noise = baf_sum / used / famsim::kBafSd[1];
  f.missing_share = missing_sum / used;
  if (with_gc_model) {
    f.gc_waves = wave_strength(f.members);
    for (const MemberFigures& m : f.members) {
      if (!m.used) continue;
      f.wf += std::isfinite(m.wf) ? m.wf / used : 0;
      f.wf_adjusted += std::isfinite(m.wf_adjusted) ? m.wf_adjusted / used : 0;
    }
  }
  return true;
}

}  // namespace

bool measure_data(const std::string& filelist, const std::string& pfb, DataFigures& f,
                  std::string& error, const std::string& gc_model) {
  f = DataFigures();
  if (!read_members(filelist, f.members, error)) return false;

  TrelvoData data;
  if (!read_map(pfb, gc_model, data, error)) return false;
  measure_map(data.map, f);
  if (f.markers == 0) {
    error = "marker map " + pfb + " has no markers (rs/cn names on chromosomes 1 to 22)";
    return false;
  }
  MemberBuffers buffers;
  for (MemberFigures& m : f.members)
    if (!measure_member(data, pfb, gc_model, m, buffers, error)) return false;
  return family_figures(filelist, !gc_model.empty(), f, error);
}

}  // namespace famcalib
