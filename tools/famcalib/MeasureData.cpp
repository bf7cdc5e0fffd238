// The user's family measured with trelvo's own marker map reader, sample
// reader and normalisation, so that famcalib sees the data as trelvo does.
#include "MeasureData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArrayModel.h"
#include "FileList.h"
#include "MarkerMap.h"
#include "MarkerMapView.h"
#include "SampleLoader.h"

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

bool measure_data(const std::string& filelist, const std::string& pfb, DataFigures& f,
                  std::string& error) {
  f = DataFigures();
  if (!read_members(filelist, f.members, error)) return false;

  MarkerMapView map;
  SampleLoader data(map);
  map.InitialIntensity();
  if (map.readMAPFile(pfb) != 0) {
    error = "marker map " + pfb + " could not be opened";
    return false;
  }
  std::fputc('\n', stderr);
  measure_map(map, f);
  if (f.markers == 0) {
    error = "marker map " + pfb + " has no markers (rs/cn names on chromosomes 1 to 22)";
    return false;
  }

  std::vector<double> snp_baf, differences;
  std::vector<char> had_value;
  double lrr_sum = 0, baf_sum = 0, missing_sum = 0;
  int used = 0;
  for (MemberFigures& m : f.members) {
    if (data.readINTFileAllChr(m.path) != 0) {
      error = "intensity file " + m.path + " of " + m.id + " could not be opened";
      return false;
    }
    const int total = data.LRR.size();
    int missing = 0;
    snp_baf.clear();
    for (int g = 0; g < total; ++g) {
      if (data.LRR[g] < -100) {
        ++missing;
        continue;
      }
      if (data.CNProbe[g] == 0) snp_baf.push_back(data.BAF[g]);
    }
    m.markers = total;
    m.missing_share = total > 0 ? static_cast<double>(missing) / total : 1;
    m.baf_spread = het_baf_spread(snp_baf);
    if (missing == total) {
      error =
          "intensity file " + m.path + " of " + m.id + " has no values for the markers of " + pfb;
      return false;
    }
    // The markers that had values, before the normalisation fills the gaps.
    had_value.assign(total, 0);
    for (int g = 0; g < total; ++g) had_value[g] = data.LRR[g] > -100 && data.CNProbe[g] == 0;
    const Vector<double> normalisation = data.Normalization_Single_lasso_RS_CNV();
    std::fputc('\n', stderr);
    m.lrr_spread = normalisation[2];
    // The noise on the normalised scale, from neighbouring SNP probes with
    // values on one chromosome, back in the file's units.
    differences.clear();
    for (int c = 1; c <= 22; ++c) {
      int previous = -1;
      for (int g = map.ChrStart[c]; g < map.ChrStart[c + 1]; ++g) {
        if (!had_value[g]) continue;
        if (previous >= 0) differences.push_back(data.LRR[g] - data.LRR[previous]);
        previous = g;
      }
    }
    m.noise_spread = difference_spread(differences) * m.lrr_spread / 0.16;
    // trelvo's gate: the noise figure, as trelvo measures it on the values as
    // read (the same differences, back in the file's units).
    m.used = m.noise_spread < kBadSampleNoise;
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
  return true;
}

}  // namespace famcalib
