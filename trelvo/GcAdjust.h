// GC-wave adjustment of one sample's Log R Ratios. Array intensities rise
// and fall with the GC content of the genome around each probe, in waves of
// a strength that differs from sample to sample; left alone the waves look
// like CNVs. The sample's LRR is regressed on the GC fraction (linear and
// quadratic terms) over its measured markers with a GC value, and each such
// marker loses the fitted curve's deviation from the curve's mean over them,
// so the sample's level stays where it was (the adjusted values rounded to
// four decimals, as signal files give them). Markers without a GC value are
// left as they are.
//
// The fit is made twice: the second time without the markers whose residual
// lies beyond 3 robust standard deviations (1.4826 x median |residual|) of
// the first, so that CNVs and wild probes do not bend the curve.
#ifndef TRELVO_GCADJUST_H
#define TRELVO_GCADJUST_H

#include "Vector.h"

struct GcAdjustment {
  bool fitted = false;  // false: too few markers or no spread of GC; LRR untouched
  long markers = 0;     // markers of the second fit
  long adjusted = 0;    // markers whose LRR was changed
  // The curve: lrr ~ intercept + linear (gc - centre) + quadratic (gc - centre)^2.
  double centre = 0, intercept = 0, linear = 0, quadratic = 0;
  // Pearson correlation of LRR and GC over the markers of the second fit.
  double correlation = 0;
};

// A fit needs at least this many markers.
constexpr long kGcFitMarkers = 30;

// Adjusts lrr (by global marker index, measured when above -100) for gc (by
// the same index; not a number for a marker without a GC value; may be
// shorter than lrr).
GcAdjustment adjust_for_gc(Vector<double>& lrr, const Vector<double>& gc);

#endif
