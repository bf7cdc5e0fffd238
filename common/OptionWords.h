// The command-line words of the tools that take `--name value` as well as
// `--name=value`, and the checks of their numeric values, with the messages
// every such tool gives. The option table (OptionTable.h) reads its words
// through these; cnvscore and famcalib still call them by hand.
#ifndef COMMON_OPTIONWORDS_H
#define COMMON_OPTIONWORDS_H

#include <cstddef>
#include <string>
#include <vector>

// One word of a command line: "--name=value" carries its value; any other
// word is a name without one (yet).
struct OptionWord {
  std::string name;
  std::string value;
  bool has_value = false;
};

OptionWord split_option_word(const std::string& word);

// Gives w its value: the one it carries, else the word after args[i] (i
// moves on to it). False with "option NAME needs a value" when none is left.
bool take_option_value(const std::vector<std::string>& args, size_t& i, OptionWord& w,
                       std::string& error);

// w's value as a whole number from lo to hi, or as a finite number from lo
// to hi; false with "option NAME needs a whole number from LO to HI, got
// 'VALUE'" (or "a number from ...", the bounds as %g gives them).
bool option_whole_number(const OptionWord& w, int lo, int hi, int& out, std::string& error);
bool option_number(const OptionWord& w, double lo, double hi, double& out, std::string& error);

#endif
