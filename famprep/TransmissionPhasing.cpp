#include "TransmissionPhasing.h"

#include "ShownText.h"

namespace {

constexpr int kUnknown = -1;

// The allele count (0, 1, 2) of member k at SNP i, or kUnknown.
int dosage(const PhasedChromosome& c, int k, size_t i) {
  if (k < 0) return kUnknown;
  const uint8_t a = c.hap[2 * k][i], b = c.hap[2 * k + 1][i];
  if (a == kMissingAllele || b == kMissingAllele) return kUnknown;
  return a + b;
}

// Whether a child of dosage d can come from parents of dosages f and m
// (kUnknown: any).
bool mendelian(int d, int f, int m) {
  auto can_give = [](int parent, int allele) {
    return parent == kUnknown || (allele == 0 ? parent < 2 : parent > 0);
  };
  for (int pat = 0; pat < 2; ++pat)
    for (int mat = 0; mat < 2; ++mat)
      if (pat + mat == d && can_give(f, pat) && can_give(m, mat)) return true;
  return false;
}

}  // namespace

void PhasingCounts::add(const PhasingCounts& o) {
  sites += o.sites;
  dropped_unresolved += o.dropped_unresolved;
  dropped_mendelian += o.dropped_mendelian;
  if (unresolved.size() < o.unresolved.size()) unresolved.resize(o.unresolved.size());
  if (mendelian.size() < o.mendelian.size()) mendelian.resize(o.mendelian.size());
  for (size_t k = 0; k < o.unresolved.size(); ++k) unresolved[k] += o.unresolved[k];
  for (size_t k = 0; k < o.mendelian.size(); ++k) mendelian[k] += o.mendelian[k];
}

bool nuclear_family(const std::vector<FamRecord>& members, const std::string& path,
                    NuclearFamily& out, std::string& error) {
  out = NuclearFamily();
  std::string father, mother;
  const FamRecord* first_child = nullptr;
  for (size_t k = 0; k < members.size(); ++k) {
    const FamRecord& r = members[k];
    if (r.father == "0" && r.mother == "0") continue;
    if (!first_child) {
      first_child = &r;
      father = r.father;
      mother = r.mother;
    } else if (r.father != father || r.mother != mother) {
      error = path + " line " + std::to_string(r.line) + ": phasing by transmission takes one " +
              "nuclear family, but " + shown_word(r.individual) + " has other parents (" +
              shown_word(r.father) + ", " + shown_word(r.mother) + ") than " +
              shown_word(first_child->individual) + " (" + shown_word(father) + ", " +
              shown_word(mother) + ")";
      return false;
    }
    out.children.push_back(static_cast<int>(k));
  }
  if (!first_child) {
    error = path + ": phasing by transmission needs a child and a parent, but no member of "
            "family " + shown_word(members.empty() ? std::string() : members[0].family) +
            " has a parent in it; give phased genotypes for a family without parents";
    return false;
  }
  for (size_t k = 0; k < members.size(); ++k) {
    const FamRecord& r = members[k];
    if (r.individual == father) {
      out.father = static_cast<int>(k);
    } else if (r.individual == mother) {
      out.mother = static_cast<int>(k);
    } else if (r.father == "0" && r.mother == "0") {
      error = path + " line " + std::to_string(r.line) + ": phasing by transmission takes one " +
              "nuclear family, but " + shown_word(r.individual) +
              " is neither a parent of the children nor a child";
      return false;
    }
  }
  for (int p : {out.father, out.mother}) {
    if (p >= 0 && (members[p].father != "0" || members[p].mother != "0")) {
      error = path + " line " + std::to_string(members[p].line) +
              ": phasing by transmission takes one nuclear family, but the parent " +
              shown_word(members[p].individual) + " has parents in it";
      return false;
    }
  }
  return true;
}

namespace {

// One SNP's figures, per member; the buffers are kept from SNP to SNP.
struct SiteAlleles {
  std::vector<int> d;         // dosage, or kUnknown
  std::vector<int> pat, mat;  // a child's paternal and maternal allele, or kUnknown
  // The alleles to write, kUnknown for a heterozygous genotype left
  // unresolved.
  std::vector<std::pair<int, int>> phased;
  int f = kUnknown, m = kUnknown;  // the parents' dosages
  explicit SiteAlleles(size_t members) : d(members), pat(members), mat(members), phased(members) {}
};

// Counts the children's Mendelian errors at the SNP; true when there is one.
// A son's one X (male_x) comes from his mother alone.
bool mendelian_error(const NuclearFamily& fam, const SiteAlleles& s, const std::vector<char>& male_x,
                     PhasingCounts& counts) {
  bool error = false;
  for (int child : fam.children)
    if (s.d[child] != kUnknown && !mendelian(s.d[child], male_x[child] ? kUnknown : s.f, s.m)) {
      ++counts.mendelian[child];
      error = true;
    }
  return error;
}

// Each child's paternal and maternal allele, where its alleles tell.
void child_alleles(const NuclearFamily& fam, SiteAlleles& s) {
  for (int child : fam.children) {
    s.pat[child] = s.mat[child] = kUnknown;
    const int g = s.d[child];
    if (g == 0 || g == 2) {
      s.pat[child] = s.mat[child] = g / 2;
    } else if (g == 1 && (s.f == 0 || s.f == 2)) {
      s.pat[child] = s.f / 2;
      s.mat[child] = 1 - s.pat[child];
    } else if (g == 1 && (s.m == 0 || s.m == 2)) {
      s.mat[child] = s.m / 2;
      s.pat[child] = 1 - s.mat[child];
    }
  }
}

// The parents' phase from what they gave the first child, the children's
// from their own alleles; false when the SNP has heterozygous genotypes and
// none of them is resolved.
bool phase_site(const NuclearFamily& fam, SiteAlleles& s) {
  s.phased.assign(s.phased.size(), {kUnknown, kUnknown});
  int heterozygous = 0, resolved = 0;
  auto set = [&](int k, int first, int second) {
    if (s.d[k] == kUnknown) return;
    if (s.d[k] != 1) {
      s.phased[k] = {s.d[k] / 2, s.d[k] / 2};
      return;
    }
    ++heterozygous;
    if (first == kUnknown) return;
    ++resolved;
    s.phased[k] = {first, second};
  };
  const int child1 = fam.children[0];
  if (fam.father >= 0)
    set(fam.father, s.pat[child1], s.pat[child1] == kUnknown ? kUnknown : 1 - s.pat[child1]);
  if (fam.mother >= 0)
    set(fam.mother, s.mat[child1], s.mat[child1] == kUnknown ? kUnknown : 1 - s.mat[child1]);
  for (int child : fam.children) set(child, s.pat[child], s.mat[child]);
  return !(heterozygous > 0 && resolved == 0);
}

// Writes SNP i's phased alleles as the kept-th SNP of the chromosome.
void keep_site(PhasedChromosome& c, size_t i, size_t kept, const NuclearFamily& fam, const SiteAlleles& s,
               PhasingCounts& counts, std::vector<UnorderedGenotype>& unordered) {
  const int members = static_cast<int>(s.d.size());
  for (int k = 0; k < members; ++k) {
    if (s.d[k] == 1 && s.phased[k].first == kUnknown) {
      ++counts.unresolved[k];
      if (k != fam.father && k != fam.mother) unordered.push_back({k, kept});
    }
    const auto a = s.phased[k];
    c.hap[2 * k][kept] = a.first == kUnknown ? kMissingAllele : static_cast<uint8_t>(a.first);
    c.hap[2 * k + 1][kept] = a.second == kUnknown ? kMissingAllele : static_cast<uint8_t>(a.second);
  }
  c.pos[kept] = c.pos[i];
  if (kept != i) c.id[kept] = std::move(c.id[i]);
  c.ref[kept] = c.ref[i];
  c.alt[kept] = c.alt[i];
}

}  // namespace

void phase_by_transmission(PhasedChromosome& c, const NuclearFamily& fam, PhasingCounts& counts,
                           std::vector<UnorderedGenotype>& unordered, const XGenotypeRules& x) {
  unordered.clear();
  const int members = static_cast<int>(c.hap.size() / 2);
  counts = PhasingCounts();
  counts.unresolved.assign(static_cast<size_t>(members), 0);
  counts.mendelian.assign(static_cast<size_t>(members), 0);
  counts.sites = static_cast<long>(c.sites());
  SiteAlleles s(static_cast<size_t>(members));
  // Per member, at a site of X outside the PARs: a male, his one X written
  // twice (his allele is homozygous, so it phases itself).
  std::vector<char> male_x(static_cast<size_t>(members), 0);
  const std::vector<char> none(male_x);
  for (int k = 0; k < members; ++k) male_x[k] = x.of(static_cast<size_t>(k)) == XPloidy::Male;
  size_t kept = 0;
  for (size_t i = 0; i < c.sites(); ++i) {
    for (int k = 0; k < members; ++k) s.d[k] = dosage(c, k, i);
    s.f = fam.father >= 0 ? s.d[fam.father] : kUnknown;
    s.m = fam.mother >= 0 ? s.d[fam.mother] : kUnknown;
    if (mendelian_error(fam, s, x.by_sex(c.number, c.pos[i]) ? male_x : none, counts)) {
      ++counts.dropped_mendelian;
      continue;
    }
    child_alleles(fam, s);
    if (!phase_site(fam, s)) {
      ++counts.dropped_unresolved;
      continue;
    }
    keep_site(c, i, kept, fam, s, counts, unordered);
    ++kept;
  }
  c.keep_sites(kept);
}

void restore_unordered(PhasedChromosome& c, const std::vector<UnorderedGenotype>& unordered) {
  for (const UnorderedGenotype& g : unordered) {
    c.hap[2 * g.member][g.site] = 0;
    c.hap[2 * g.member + 1][g.site] = 1;
  }
}
