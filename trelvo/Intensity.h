// The central object of trelvo: the platform's marker map, the intensities of
// the sample being loaded, and the per-chromosome family matrices.
//
// The class is split over several source files by concern; each section
// below names the files that implement it.
#ifndef TRELVO_INTENSITY_H
#define TRELVO_INTENSITY_H

#include <map>
#include <unordered_map>
#include <string>
#include <string_view>

#include "Matrix.h"
#include "Vector.h"

// CNVCalling_LASSO's status when the run cannot go on.
constexpr int kCallingStopped = 2;

class Intensity {
 public:
  Intensity() = default;
  // MarkerChr and MarkerIndex key on views of the MarkerName strings, which a
  // copy would not carry along.
  Intensity(const Intensity&) = delete;
  Intensity& operator=(const Intensity&) = delete;

  // ---- marker map, sample reading, normalisation, driver -------------------
  // (Intensity_map.cpp, Intensity_sample.cpp, Intensity_normalise.cpp,
  //  Intensity_driver.cpp)
  int InitialIntensity();
  int readMAPFile(const std::string& path);
  int readINTFileAllChr(const std::string& path);
  Vector<double> Normalization_Single_lasso_RS_CNV();
  double stand5(const Vector<double>& values, double centre);
  int Nuclear_Family_LASSO_Calling(int chromosome, int StartSubject, int EndSubject,
                                   const std::string& map_path, const std::string& share_path,
                                   const std::string& filelist_path, int baf_max, int all_states,
                                   double PI, double lam, const std::string& para_path,
                                   const std::string& out_path);
  // Chromosome of the kept marker called name (0 when the map has none) and,
  // through marker_index, its index, as MarkerChr and MarkerIndex give them.
  int FindMarker(const char* name, std::size_t length, int& marker_index) const;
  // ---- end of marker map, sample reading, normalisation, driver ------------

  // ---- family CNV model (Intensity_calling.cpp and the model files) --------
  // Decodes every share row of one chromosome and writes its CNV lines.
  // Returns 0, or 1 when a share row outside the model had to be skipped, or
  // kCallingStopped after a message when the parameter file is unusable or
  // the output cannot be written (the run cannot go on).
  int CNVCalling_LASSO(Matrix<double>& family_lrr, Matrix<double>& family_baf,
                       Vector<double>& pfb, int baf_max, int all_states, Matrix<int> share_rows,
                       double PI, double lam, const std::string& para_path, int chromosome,
                       const std::string& out_path);
  // ---- end of family CNV model ---------------------------------------------

  // Marker map, by chromosome number 1..22 (slot 0 unused).
  Vector<std::string> MarkerName[23];
  Vector<int> MarkerPos[23];
  Vector<double> MarkerPfb[23];
  Vector<int> ChrMarkerNum;
  Vector<int> ChrStart;
  Vector<std::string> ChrName;
  std::map<std::string, int> ChrNameToID;
  // Marker name to chromosome and to marker index; the keys are views of the
  // MarkerName strings, so a lookup needs no string of its own.
  std::unordered_map<std::string_view, int> MarkerChr;
  std::unordered_map<std::string_view, int> MarkerIndex;

  // The sample being loaded, by global marker index; -1000 marks missing.
  Vector<double> LRR;
  Vector<double> BAF;
  Vector<int> CNProbe;

  // Family matrices per chromosome: markers x members, -1000 where missing.
  Matrix<double> FamilyLRR[23];
  Matrix<double> FamilyBAF[23];

  // ---- further state of the driver and the calling step --------------------
  // The first CNVCalling_LASSO call of a run empties the output file; later
  // calls append to it.
  bool OutputStarted = false;
  // By global index: 1 when MarkerChr and MarkerIndex map the marker's name
  // to this very marker (0 for an earlier record of a name given twice), so the sample
  // reader may take a marker found by position instead of by name.
  Vector<int> NameHeld;
  // ---- end of further state ------------------------------------------------
};

#endif
