// A small family of four built by hand for the tests of chromosome X: two
// autosomes and X, signal files with LRR and BAF drawn around the levels of
// the shipped parameter file, a share list, and the marker map with or
// without X.
#ifndef TESTS_TRELVO_XFAMILY_H
#define TESTS_TRELVO_XFAMILY_H

#include <string>
#include <vector>

struct XFamilyMember {
  std::string id;
  bool male = false;  // one X outside the pseudo-autosomal stretch
  // An autosomal deletion on chromosome 1, markers first..last (0-based), or none.
  int deletion_first = -1, deletion_last = -1;
};

struct XFamilyOptions {
  bool x_in_map = true;      // the map (and the signal files) carry X
  int x_markers = 300;       // markers on X, 20 kb apart from position 1 Mb
  int autosome_markers = 400;
  unsigned seed = 11;
};

// Writes into dir: map.pfb, gc.txt (a GC model of the markers, X's included), f.txt, m.txt, c1.txt, c2.txt, list.txt (father,
// mother, son, daughter unless members say otherwise), share.txt (autosome
// rows only) and para.txt. The X rows of a share list for it: x_share_rows.
void write_x_family(const std::string& dir, const std::vector<XFamilyMember>& members,
                    const XFamilyOptions& options);

// The family of the tests: father (male), mother, C1 a son with the
// father's deletion on chromosome 1, C2 a daughter.
std::vector<XFamilyMember> default_x_family();

// Marker name of marker i (0-based) of chromosome c (23 for X).
std::string x_family_marker(int c, int i);

#endif
