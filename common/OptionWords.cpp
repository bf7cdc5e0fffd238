/*
 * Splits command-line words into name and value and range-checks numeric values; a refused value
 * fills error and leaves out untouched.
 */
#include "OptionWords.h"

#include <cmath>
#include <cstdio>

#include "TextFile.h"

OptionWord split_option_word(const std::string& word) {
  OptionWord w;
  w.name = word;
  const size_t eq = word.find('=');
  // Only the first = splits, so "--out=a=b" gives "--out" and "a=b"; "-x=3" stays one name without
  // a value.
  if (word.rfind("--", 0) == 0 && eq != std::string::npos) {
    w.value = word.substr(eq + 1);
    w.name = word.substr(0, eq);
    w.has_value = true;
  }
  return w;
}

bool take_option_value(const std::vector<std::string>& args, size_t& i, OptionWord& w,
                       std::string& error) {
  if (w.has_value) return true;
  if (i + 1 >= args.size()) {
    error = "option " + w.name + " needs a value";
    return false;
  }
  // The next word is taken even when it starts with "--"; moving i on keeps the caller from
  // reading it again as an option.
  w.value = args[++i];
  w.has_value = true;
  return true;
}

bool option_whole_number(const OptionWord& w, int lo, int hi, int& out, std::string& error) {
  int v = 0;
  if (!parse_int(w.value, v) || v < lo || v > hi) {
    error = "option " + w.name + " needs a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", got '" + w.value + "'";
    return false;
  }
  out = v;
  return true;
}

bool option_number(const OptionWord& w, double lo, double hi, double& out, std::string& error) {
  double v = 0;
  // The finite test is needed because NaN passes both range comparisons, and infinity passes
  // infinite bounds.
  if (!parse_real(w.value, v) || !std::isfinite(v) || v < lo || v > hi) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    error = "option " + w.name + " needs a number from " + range + ", got '" + w.value + "'";
    return false;
  }
  out = v;
  return true;
}
