// Small pedigrees with known transmissions for the inference tests.
//
// A test describes the members (PED order first, then the ungenotyped
// parents in the order the family structure adds them) and, for every
// non-founder, which haplotype it takes from each parent along the
// chromosome. The fixture derives every member's true founder labels per
// marker, draws founder alleles, and writes the map, the PED file (phased:
// first allele paternal) and a MATCH file whose records are exactly the
// stretches where two genotyped members share a founder haplotype.
#ifndef TESTS_VELMORA_INFERENCE_FIXTURE_H
#define TESTS_VELMORA_INFERENCE_FIXTURE_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "IBD_Share.h"
#include "test_containers.h"
#include "test_util.h"

namespace inference_fixture {

// Which haplotype of a parent (0 first, 1 second) is passed on: `first` at
// marker 0, flipping at every marker listed in `flips` (ascending).
struct Transmission {
  int first = 0;
  std::vector<int> flips;
  int At(int m) const {
    int value = first;
    for (int f : flips)
      if (f <= m) value ^= 1;
    return value;
  }
};

struct Member {
  std::string id;
  std::string father = "0";
  std::string mother = "0";
  bool genotyped = true;
  Transmission fromFather;
  Transmission fromMother;
};

struct MatchRecord {
  std::string first;
  std::string second;
  int start;  // first marker, inclusive
  int end;    // last marker, inclusive
};

class Pedigree {
 public:
  Pedigree(int markers, std::vector<Member> members, unsigned seed = 11)
      : markers_(markers), members_(std::move(members)) {
    for (size_t i = 0; i < members_.size(); ++i) index_[members_[i].id] = static_cast<int>(i);
    AssignLabels();
    DrawAlleles(seed);
    FindShares();
  }

  int markers() const { return markers_; }
  const std::vector<Member>& members() const { return members_; }
  int IndexOf(const std::string& id) const { return index_.at(id); }
  // True founder label of member i's haplotype h (0 paternal) at marker m.
  int Label(int i, int h, int m) const { return labels_[i][h][m]; }
  const std::vector<MatchRecord>& records() const { return records_; }

  // Markers where any member's transmission changes.
  std::vector<int> Changes() const {
    std::vector<int> all;
    for (const Member& mb : members_) {
      all.insert(all.end(), mb.fromFather.flips.begin(), mb.fromFather.flips.end());
      all.insert(all.end(), mb.fromMother.flips.begin(), mb.fromMother.flips.end());
    }
    return all;
  }
  // Markers at least `margin` away from every change and from both ends of
  // the map: there the inferred labels must equal the truth exactly.
  std::vector<int> QuietMarkers(int margin) const {
    std::vector<int> changes = Changes();
    changes.push_back(0);
    changes.push_back(markers_ - 1);
    std::vector<int> quiet;
    for (int m = 0; m < markers_; ++m) {
      bool ok = true;
      for (int c : changes)
        if (m > c - margin && m < c + margin) ok = false;
      if (ok) quiet.push_back(m);
    }
    return quiet;
  }

  std::string SNP(int m) const { return "rs" + std::to_string(100000 + m); }

  std::string MapText() const {
    std::string text;
    for (int m = 0; m < markers_; ++m)
      text += "7 " + SNP(m) + " 0 " + std::to_string(5000 + 37 * m) + "\n";
    return text;
  }
  std::string PedText() const {
    std::string text;
    for (size_t i = 0; i < members_.size(); ++i) {
      const Member& mb = members_[i];
      if (!mb.genotyped) continue;
      text += "FAM1 " + mb.id + " " + mb.father + " " + mb.mother + " 1 1";
      for (int m = 0; m < markers_; ++m) {
        text += ' ';
        text += alleles_[i][0][m];
        text += ' ';
        text += alleles_[i][1][m];
      }
      text += "\n";
    }
    return text;
  }
  // fragment > 0 writes each shared stretch as pieces of about that many
  // markers with gaps of up to 150 markers between them (and, every other
  // record, the pair in the other order), as a segment finder might.
  std::string MatchText(int fragment = 0) const {
    std::string text;
    unsigned flip = 0;
    for (const MatchRecord& r : records_) {
      std::vector<std::pair<int, int>> pieces;
      if (fragment <= 0) {
        pieces.push_back({r.start, r.end});
      } else {
        // Pieces end at least fragment / 2 before the stretch end, so a
        // gap of at most 150 never runs past it when fragment >= 400.
        int s = r.start;
        int k = 0;
        for (;;) {
          int e = std::min(r.end, s + fragment - 1);
          if (r.end - e < fragment / 2) e = r.end;
          pieces.push_back({s, e});
          if (e == r.end) break;
          s = e + 1 + (k++ * 37) % 151;
        }
      }
      for (const auto& piece : pieces) {
        const bool swap = (flip++ % 2) == 1;
        const std::string& a = swap ? r.second : r.first;
        const std::string& b = swap ? r.first : r.second;
        text += "FAM1 " + a + " FAM1 " + b + " 7 " + std::to_string(5000 + 37 * piece.first) + " " +
                std::to_string(5000 + 37 * piece.second) + " " + SNP(piece.first) + " " +
                SNP(piece.second) + " 4.2 cM\n";
      }
    }
    return text;
  }

  // Writes map.txt, ped.txt and match.txt into dir and loads them into share
  // through the readers and the family structure, as the job forms do.
  void Load(const testutil::TempDir& dir, IBD_Share& share, int fragment = 0) const {
    testutil::write_file(dir.file("map.txt"), MapText());
    testutil::write_file(dir.file("ped.txt"), PedText());
    testutil::write_file(dir.file("match.txt"), MatchText(fragment));
    share.readMAPFile(dir.file("map.txt"));
    share.readPEDFile(dir.file("ped.txt"));
    share.readMATCHFile(dir.file("match.txt"));
    share.InitialFamilyStructure();
  }

 private:
  void AssignLabels() {
    labels_.assign(members_.size(), std::vector<std::vector<int>>(2, std::vector<int>(markers_, 0)));
    // Founders are labelled (1, 2), (3, 4), ... in member order, as the
    // family structure labels them in individual order.
    int next = 1;
    for (size_t i = 0; i < members_.size(); ++i) {
      const Member& mb = members_[i];
      if (mb.father != "0" || mb.mother != "0") continue;
      for (int m = 0; m < markers_; ++m) {
        labels_[i][0][m] = next;
        labels_[i][1][m] = next + 1;
      }
      next += 2;
    }
    std::vector<char> done(members_.size(), 0);
    for (size_t i = 0; i < members_.size(); ++i) Resolve(static_cast<int>(i), done);
  }
  void Resolve(int i, std::vector<char>& done) {
    if (done[i]) return;
    done[i] = 1;
    const Member& mb = members_[i];
    if (mb.father == "0" && mb.mother == "0") return;
    const int f = index_.at(mb.father);
    const int mo = index_.at(mb.mother);
    Resolve(f, done);
    Resolve(mo, done);
    for (int m = 0; m < markers_; ++m) {
      labels_[i][0][m] = labels_[f][mb.fromFather.At(m)][m];
      labels_[i][1][m] = labels_[mo][mb.fromMother.At(m)][m];
    }
  }
  void DrawAlleles(unsigned seed) {
    std::mt19937 rng(seed);
    static const char kBases[] = "ACGT";
    int maxLabel = 0;
    for (const auto& person : labels_)
      for (const auto& hap : person)
        for (int l : hap) maxLabel = std::max(maxLabel, l);
    // Every marker has two alleles; each founder haplotype draws one.
    std::vector<std::string> founder(maxLabel + 1, std::string(markers_, 'A'));
    for (int m = 0; m < markers_; ++m) {
      const uint32_t pick = rng();
      const char a = kBases[pick % 4];
      const char b = kBases[(pick % 4 + 1 + (pick >> 2) % 3) % 4];
      for (int l = 1; l <= maxLabel; ++l) founder[l][m] = (rng() & 1) ? a : b;
    }
    alleles_.assign(members_.size(), std::vector<std::string>(2));
    for (size_t i = 0; i < members_.size(); ++i)
      for (int h = 0; h < 2; ++h) {
        alleles_[i][h].assign(markers_, 'A');
        for (int m = 0; m < markers_; ++m) alleles_[i][h][m] = founder[labels_[i][h][m]][m];
      }
  }
  void FindShares() {
    for (size_t i = 0; i < members_.size(); ++i) {
      if (!members_[i].genotyped) continue;
      for (size_t j = i + 1; j < members_.size(); ++j) {
        if (!members_[j].genotyped) continue;
        int start = -1;
        for (int m = 0; m <= markers_; ++m) {
          bool share = false;
          if (m < markers_)
            for (int a = 0; a < 2; ++a)
              for (int b = 0; b < 2; ++b)
                if (labels_[i][a][m] == labels_[j][b][m]) share = true;
          if (share && start < 0) start = m;
          if (!share && start >= 0) {
            records_.push_back({members_[i].id, members_[j].id, start, m - 1});
            start = -1;
          }
        }
      }
    }
  }

  int markers_;
  std::vector<Member> members_;
  std::map<std::string, int> index_;
  std::vector<std::vector<std::vector<int>>> labels_;  // member, haplotype, marker
  std::vector<std::vector<std::string>> alleles_;      // member, haplotype
  std::vector<MatchRecord> records_;
};

// A genotyped individual written straight into the object, for tests that
// need chosen alleles rather than drawn ones. Empty allele strings stand for
// M copies of 'A'.
struct Person {
  Person(std::string id_, std::string father_ = "0", std::string mother_ = "0",
         std::string first_ = "", std::string second_ = "")
      : id(std::move(id_)),
        father(std::move(father_)),
        mother(std::move(mother_)),
        first(std::move(first_)),
        second(std::move(second_)) {}
  std::string id;
  std::string father;
  std::string mother;
  std::string first;
  std::string second;
};

// One PED record as the PED reader stores it: id and parents, sex and
// phenotype "0", and the id's place in the sample order.
inline void AddPedRecord(IBD_Share& share, const std::string& id, const std::string& father,
                         const std::string& mother) {
  share.SampleIndex[id] = static_cast<int>(share.PedInfo.size());
  share.PedInfo.push_back({id, father, mother, "0", "0"});
}

// Fills share as the readers would (map of M SNPs, the persons as PED
// records in order, the match records) and builds the family structure.
inline void BuildDirect(IBD_Share& share, int M, const std::vector<Person>& persons,
                        const std::vector<MatchRecord>& records) {
  for (int m = 0; m < M; ++m) {
    share.SNPName.push_back("rs" + std::to_string(100000 + m));
    share.SNPPos.push_back(std::to_string(5000 + 37 * m));
    share.SNPIndex[share.SNPName.back()] = m;
  }
  share.SNPNum = M;
  share.Chr = "7";
  for (const Person& p : persons) {
    AddPedRecord(share, p.id, p.father, p.mother);
    share.HapAllele[0].push_back(p.first.empty() ? std::string(M, 'A') : p.first);
    share.HapAllele[1].push_back(p.second.empty() ? std::string(M, 'A') : p.second);
  }
  share.IndNum = share.SampleNum = static_cast<int>(persons.size());
  share.FamilyID = "FAM1";
  share.AlleleCode = {{'A', 1}, {'C', 2}, {'G', 3}, {'T', 4}, {'1', 1}, {'2', 2}};
  for (const MatchRecord& r : records) {
    share.MatchInfo.push_back({r.first, r.second, r.start >= 0 ? share.SNPName[r.start] : "not_in_map",
                               r.end >= 0 ? share.SNPName[r.end] : "not_in_map"});
  }
  share.MatchNum = static_cast<int>(records.size());
  share.InitialFamilyStructure();
}

// Allele strings of length M built from stretches: Fill(M, 'A') then
// Put(s, from, to, 'G') sets markers from..to-1.
inline void Put(std::string& alleles, int from, int to, char allele) {
  for (int m = from; m < to && m < static_cast<int>(alleles.size()); ++m) alleles[m] = allele;
}

// Rows of a matrix as vectors, for readable comparisons.
inline std::vector<std::vector<int>> Rows(const Matrix<int>& x) {
  std::vector<std::vector<int>> rows;
  for (int r = 0; r < x.num_rows(); ++r) {
    std::vector<int> row;
    for (int c = 0; c < x.num_cols(); ++c) row.push_back(x[r][c]);
    rows.push_back(row);
  }
  return rows;
}

// A rows.size() x cols matrix of the given rows.
inline Matrix<int> FromRows(const std::vector<std::vector<int>>& rows, int cols) {
  return testutil::int_matrix(rows, cols);
}

// Stored segments of individual i as rows (first, second, start, end).
inline std::vector<std::vector<int>> Segments(const IBD_Share& share, int i) {
  std::vector<std::vector<int>> rows;
  const IBD_Share::Haplotype& h = share.Haps[i];
  for (int s = 0; s < h.SegNum; ++s) {
    const IBD_Share::Segment& g = h.Seg[s];
    rows.push_back({g.First, g.Second, g.Start, g.End});
  }
  return rows;
}

// A transmission that starts at `first` and flips at the given markers.
inline Transmission T(int first, std::vector<int> flips = {}) {
  Transmission t;
  t.first = first;
  t.flips = std::move(flips);
  return t;
}

}  // namespace inference_fixture

#endif
