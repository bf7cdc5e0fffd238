/*
 * Loads one sample's LRR and BAF values into memory, then hands them out marker by marker. open()
 * clears the object, finds the sample and both fields in the header, and runs one of two loops:
 * text lines are split here, BCF records are decoded by htslib. Both loops give their records to
 * add(), which appends to parallel arrays that next() walks with current_. Faults go through
 * fail(), and a non-empty error_ also stops next(), so arrays half filled before a fault are not
 * handed out.
 */
#include "VcfSignal.h"

#include <htslib/hfile.h>
#include <htslib/kseq.h>
#include <htslib/kstring.h>
#include <htslib/vcf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "BgzfEnd.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

// One deleter serves the three htslib handles, so the early returns in open() release whatever has
// been acquired by then.
struct HtsCloser {
  void operator()(htsFile* f) const { hts_close(f); }
  void operator()(bcf_hdr_t* h) const { bcf_hdr_destroy(h); }
  void operator()(bcf1_t* r) const { bcf_destroy(r); }
};

// The size is tested first because s.size() - n is unsigned and would wrap for a short s. The
// comparison is case-sensitive.
bool ends_with(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// Samples a message names of a file that does not hold the one asked for.
const int kShownSamples = 8;

// With 10 samples the text names the first 8 and ends in ", ...".
std::string held_samples(const bcf_hdr_t* hdr) {
  const int n = bcf_hdr_nsamples(hdr);
  if (n == 0) return "it holds no samples";
  std::string text = "its " + std::to_string(n) + " sample" + (n == 1 ? " is " : "s are ");
  for (int i = 0; i < n && i < kShownSamples; ++i) text += (i ? ", " : "") + shown_word(hdr->samples[i]);
  if (n > kShownSamples) text += ", ...";
  return text;
}

// The field of a FORMAT key, or -1 when the header declares none.
int format_field(const bcf_hdr_t* hdr, const char* key) {
  const int id = bcf_hdr_id2int(hdr, BCF_DT_ID, key);
  // FORMAT and INFO keys share one htslib dictionary, so an id alone may belong to an INFO field;
  // this asks for the FORMAT declaration.
  return bcf_hdr_idinfo_exists(hdr, BCF_HL_FMT, id) ? id : -1;
}

// The i-th of the sep-separated parts of text (i from 0); empty past the
// last one.
std::string_view part(std::string_view text, int i, char sep) {
  // For "0/1:-0.25:0.5" and i = 1 the loop drops "0/1:" and the cut at the next ':' gives "-0.25".
  // VCF lets trailing values be left out, and the empty part then counts as missing.
  for (; i > 0; --i) {
    const size_t at = text.find(sep);
    if (at == std::string_view::npos) return std::string_view();
    text.remove_prefix(at + 1);
  }
  return text.substr(0, text.find(sep));
}

// Where a FORMAT key stands among the keys of a record's FORMAT column; -1
// when it is not there.
int key_index(std::string_view format, std::string_view key) {
  int i = 0;
  for (;;) {
    const size_t at = format.find(':');
    // Whole keys are compared: in "GT:LRR:BAF" the key "BAF" gives 2, while a longer key that
    // merely starts with it does not match.
    if (format.substr(0, at) == key) return i;
    if (at == std::string_view::npos) return -1;
    format.remove_prefix(at + 1);
    ++i;
  }
}

// Missing costs only the marker its values; Fault ends the reading of the file.
enum class Value { Number, Missing, Fault };

// A text value: a finite number, missing ('.', empty, NaN or Inf in any
// spelling), or a fault.
Value text_value(std::string_view text, double& value) {
  if (text.empty() || text == ".") return Value::Missing;
  if (!parse_real(text, value)) return Value::Fault;
  // After NaN or Inf, value holds that non-finite number, so callers must go by the returned kind.
  return std::isfinite(value) ? Value::Number : Value::Missing;
}

}  // namespace

bool is_vcf_input(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file is judged by contents. A path that stat cannot
  // reach is refused whatever its name.
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode))
    return ends_with(path, ".vcf") || ends_with(path, ".vcf.gz") || ends_with(path, ".vcf.bgz") ||
           ends_with(path, ".bcf");
  hFILE* f = hopen(path.c_str(), "r");
  if (!f) return false;
  htsFormat format;
  const bool vcf_or_bcf = hts_detect_format2(f, path.c_str(), &format) == 0 &&
                          (format.format == vcf || format.format == bcf);
  hclose_abruptly(f);
  return vcf_or_bcf;
}

// Returns false so that callers can return or assign the result directly. Record 0 stands for the
// file as a whole, and where is then dropped.
bool VcfSignal::fail(long record, const std::string& where, const std::string& what) {
  error_ = (record > 0 ? "record " + std::to_string(record) + where + ": " : std::string()) + what;
  return false;
}

// Appends one entry to every array or to none, which keeps index i the same marker in all of them.
// "rs1" and "rs22" are stored as "rs1rs22" with ends 3 and 7.
void VcfSignal::add(const char* id, size_t id_size, long pos, bool missing, double lrr, double baf,
                    long record) {
  // Of several IDs ("rs1;kgp2") the first names the marker.
  const char* semicolon = static_cast<const char*>(std::memchr(id, ';', id_size));
  if (semicolon) id_size = static_cast<size_t>(semicolon - id);
  if (id_size == 0 || (id_size == 1 && id[0] == '.')) {
    ++unnamed_;
    return;
  }
  names_.append(id, id_size);
  name_end_.push_back(names_.size());
  // If either value is missing, both are replaced by the fill-ins, so a lone good value is not
  // kept.
  lrr_.push_back(missing ? -1000.0 : lrr);
  baf_.push_back(missing ? 0.0 : baf);
  missing_.push_back(missing);
  // The range test comes before the narrowing to int; 0 marks a position that cannot be used.
  pos_.push_back(pos > 0 && pos <= 2147483647L ? static_cast<int>(pos) : 0);
  record_.push_back(record);
}

bool VcfSignal::open(const std::string& path, const std::string& sample_id) {
  error_.clear();
  names_.clear();
  name_end_.clear();
  lrr_.clear();
  baf_.clear();
  pos_.clear();
  missing_.clear();
  record_.clear();
  notes_.clear();
  current_ = 0;
  records_ = unnamed_ = 0;

  std::unique_ptr<htsFile, HtsCloser> file(bcf_open(path.c_str(), "r"));
  if (!file) return false;
  std::unique_ptr<bcf_hdr_t, HtsCloser> hdr(bcf_hdr_read(file.get()));
  if (!hdr) return fail(0, "", "no VCF or BCF header could be read");
  const int sample = bcf_hdr_id2int(hdr.get(), BCF_DT_SAMPLE, sample_id.c_str());
  if (sample < 0)
    return fail(0, "", "it holds no sample " + shown_word(sample_id) + ", the sample ID the file list gives; " +
                           held_samples(hdr.get()));
  const int lrr_id = format_field(hdr.get(), "LRR"), baf_id = format_field(hdr.get(), "BAF");
  if (lrr_id < 0 || baf_id < 0)
    return fail(0, "",
                std::string("its header declares no FORMAT field ") +
                    (lrr_id < 0 && baf_id < 0 ? "LRR or BAF" : lrr_id < 0 ? "LRR" : "BAF") +
                    ", so it holds no signal (the LRR and BAF fields that array-to-VCF converters write)");
  const bool text = file->format.format == vcf;
  // The BCF loop fetches the values as floats and so depends on the declared type; the text loop
  // converts the characters itself and does not.
  if (!text && (bcf_hdr_id2type(hdr.get(), BCF_HL_FMT, lrr_id) != BCF_HT_REAL ||
                bcf_hdr_id2type(hdr.get(), BCF_HL_FMT, baf_id) != BCF_HT_REAL))
    return fail(0, "", "its header declares LRR or BAF with another type than Float");

  // The fields of a text record: eight fixed, FORMAT and one per sample.
  const long columns = 9 + bcf_hdr_nsamples(hdr.get());
  std::unique_ptr<bcf1_t, HtsCloser> rec(bcf_init());
  // line and values are freed by hand after the loops, so once reading has begun, a fault must
  // leave through ok or got and not by a return.
  kstring_t line = KS_INITIALIZE;
  float* values = nullptr;
  int values_size = 0;
  std::string last_format;
  int lrr_key = -1, baf_key = -1;
  bool ok = true;
  int got = 0;
  auto place = [&](std::string_view chrom, std::string_view pos) {
    return " (" + shown_word(chrom) + ":" + shown_word(pos) + ")";
  };
  if (text) {
    std::string_view field[10];
    while (ok && (got = hts_getline(file.get(), KS_SEP_LINE, &line)) >= 0) {
      ++records_;
      // A read error can hand out the line it cut before it is reported.
      if (file->is_bgzf && file->fp.bgzf->errcode != 0) {
        // Any value below -1 reaches the shared read-error check after the loops.
        got = -2;
        break;
      }
      const std::string_view all(line.s, line.l);
      // The fixed fields and FORMAT, then the sample's own; the tabs after
      // it are only counted.
      const char* p = all.data();
      const char* const end = p + all.size();
      // With 5 samples and sample = 2, wanted is 11 and columns 14. After field 11 is taken,
      // fields is 12; the rest holds one tab, so 1 + 1 brings it to 14.
      const long wanted = 9 + sample;
      long fields = 0;
      int taken = 0;
      for (;;) {
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        if (!tab) tab = end;
        const std::string_view f(p, static_cast<size_t>(tab - p));
        if (fields < 9) field[taken++] = f;
        else if (fields == wanted) field[9] = f;
        ++fields;
        if (tab == end) break;
        p = tab + 1;
        if (fields > wanted) {
          fields += std::count(p, end, '\t') + 1;
          break;
        }
      }
      // This must precede any use of field[8] or field[9]: after a short line they would still
      // hold views from an earlier one.
      if (fields != columns) {
        ok = fail(records_, taken >= 2 ? place(field[0], field[1]) : std::string(),
                  (all.empty() ? std::string("an empty line")
                               : std::to_string(fields) + " tab-separated field" + (fields == 1 ? "" : "s")) +
                      " where the #CHROM line has " + std::to_string(columns) +
                      (fields < columns && !all.empty() ? "; is the file cut short?" : ""));
        break;
      }
      // The key places are looked up again only when FORMAT changes. last_format is a copy because
      // the line buffer is overwritten by the next read.
      if (field[8] != last_format) {
        last_format.assign(field[8].data(), field[8].size());
        lrr_key = key_index(field[8], "LRR");
        baf_key = key_index(field[8], "BAF");
      }
      double lrr = -1000.0, baf = 0.0;
      const Value l = lrr_key < 0 ? Value::Missing : text_value(part(field[9], lrr_key, ':'), lrr);
      const Value b = baf_key < 0 ? Value::Missing : text_value(part(field[9], baf_key, ':'), baf);
      if (l == Value::Fault || b == Value::Fault) {
        const std::string_view bad = part(field[9], l == Value::Fault ? lrr_key : baf_key, ':');
        ok = fail(records_, place(field[0], field[1]),
                  std::string(l == Value::Fault ? "LRR" : "BAF") + " value " + shown_word(bad) + " of sample " +
                      shown_word(sample_id) + " is not a number");
        break;
      }
      long pos = 0;
      int whole = 0;
      // A POS that does not parse leaves pos at 0: the marker is kept, without a position.
      if (parse_int(field[1], whole)) pos = whole;
      add(field[2].data(), field[2].size(), pos, l != Value::Number || b != Value::Number, lrr, baf, records_);
    }
  } else {
    // Only the sample's column is unpacked (htslib takes a comma as a
    // separator of sample names, so an ID holding one unpacks them all).
    const bool subset = sample_id.find(',') == std::string::npos;
    if (subset && bcf_hdr_set_samples(hdr.get(), sample_id.c_str(), 0) != 0)
      return fail(0, "", "could not select sample " + shown_word(sample_id));
    // After the selection the header holds just the one sample, so its column is 0; otherwise the
    // original index still applies.
    const int column = subset ? 0 : sample;
    const int samples = bcf_hdr_nsamples(hdr.get());
    while (ok && (got = bcf_read(file.get(), hdr.get(), rec.get())) == 0) {
      ++records_;
      bcf1_t* r = rec.get();
      // htslib counts positions from 0, VCF from 1.
      const std::string pos_text = std::to_string(r->pos + 1);
      if (r->errcode) {
        ok = fail(records_, place(bcf_seqname_safe(hdr.get(), r), pos_text),
                  "malformed record (htslib error code " + std::to_string(r->errcode) + ")");
        break;
      }
      // Unpacks as far as the ID; the FORMAT values are unpacked by bcf_get_format_float when
      // asked for.
      bcf_unpack(r, BCF_UN_STR);
      double v[2] = {-1000.0, 0.0};
      bool missing = false;
      const char* keys[2] = {"LRR", "BAF"};
      for (int k = 0; k < 2; ++k) {
        const int n = bcf_get_format_float(hdr.get(), r, keys[k], &values, &values_size);
        if (n == -3 || n == -1) {
          missing = true;  // not in this record
        } else if (n < samples) {
          ok = fail(records_, place(bcf_seqname_safe(hdr.get(), r), pos_text),
                    std::string("its ") + keys[k] + " field could not be read");
          break;
        } else {
          // Values lie sample after sample: n = 6 for 3 samples is 2 each, so column 2 starts at
          // values[4]. Only a sample's first value is used.
          const float x = values[static_cast<size_t>(column) * static_cast<size_t>(n / samples)];
          if (bcf_float_is_missing(x) || bcf_float_is_vector_end(x) || !std::isfinite(x)) missing = true;
          else v[k] = x;
        }
      }
      // The break above leaves only the loop over the two keys.
      if (!ok) break;
      const char* id = r->d.id ? r->d.id : ".";
      add(id, std::strlen(id), r->pos + 1, missing, v[0], v[1], records_);
    }
  }
  std::free(values);
  ks_free(&line);
  if (!ok) return false;
  // Both read calls return -1 at the ordinary end of the file and less on an error.
  if (got < -1) return fail(0, "", "read error after record " + std::to_string(records_) + " (truncated or corrupt file?)");
  if (bgzf_cut_short(file->is_bgzf ? file->fp.bgzf : nullptr))
    return fail(0, "", "the file ends after record " + std::to_string(records_) + kBgzfCutShort);
  // A file without any records passes here, and next() then returns false at once.
  if (name_end_.empty() && unnamed_ > 0)
    return fail(0, "", "none of its " + std::to_string(unnamed_) +
                           " records has an ID; its markers are named by the ID, the array's SNP name");
  if (unnamed_ > 0)
    notes_ = std::to_string(unnamed_) + " of its " + std::to_string(records_) +
             " records have no ID and name no marker";
  return true;
}

bool VcfSignal::next(SignalRecord& record) {
  if (!error_.empty() || current_ >= name_end_.size()) return false;
  const size_t i = current_++;
  // A name starts where the one before it ends; the first starts at 0.
  const size_t begin = i == 0 ? 0 : name_end_[i - 1];
  record.name = std::string_view(names_.data() + begin, name_end_[i] - begin);
  record.missing = missing_[i] != 0;
  record.lrr = lrr_[i];
  record.baf = baf_[i];
  record.has_position = pos_[i] > 0;
  record.position = pos_[i];
  return true;
}
