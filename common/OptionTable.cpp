/*
 * Reads command-line words into variables owned by the caller and builds the help text from the
 * same table. The registering methods append items that point at those variables and note their
 * current values as the defaults shown, so a variable must hold its default before it is
 * registered and must outlive parsing. parse() splits each word, looks up its option and lets
 * take() check and store the value, then looks for required options that were not given. help()
 * walks the items in the order they were added, and report_command_line() turns the outcome of
 * parsing into output and an exit status.
 */
#include "OptionTable.h"

#include "ShownText.h"

#include <cmath>
#include <cstdio>

#include "TextFile.h"
#include "Version.h"

namespace {

// Width of a whole help line, label column included. Descriptions are wrapped to this less the
// column, in unsigned arithmetic, so the column must stay below it.
const int kHelpWidth = 88;

// One word of a command line: "--name=value" carries its value; any other
// word is a name without one (yet).
struct OptionWord {
  std::string name;
  std::string value;
  // Kept apart from value because "--name=" carries an empty value, which is not the same as
  // carrying none.
  bool has_value = false;
};

OptionWord split_option_word(const std::string& word) {
  OptionWord w;
  w.name = word;
  const size_t eq = word.find('=');
  // Only the first '=' splits, so "--out=a=b" gives the name --out and the value a=b. A word with
  // a single dash, such as "-x=3", stays whole as a name.
  if (word.rfind("--", 0) == 0 && eq != std::string::npos) {
    w.value = word.substr(eq + 1);
    w.name = word.substr(0, eq);
    w.has_value = true;
  }
  return w;
}

// Gives w its value: the one it carries, else the word after args[i] (i
// moves on to it). False with "option NAME needs a value" when none is left.
bool take_option_value(const std::vector<std::string>& args, size_t& i, OptionWord& w,
                       std::string& error) {
  if (w.has_value) return true;
  if (i + 1 >= args.size()) {
    error = "option " + w.name + " needs a value";
    return false;
  }
  // The next word is taken whatever it looks like: in "--out --help" the value of --out is
  // "--help", and parse() never sees that word as an option.
  w.value = args[++i];
  w.has_value = true;
  return true;
}

// value as a whole number from lo to hi; out is left alone when it is none.
bool option_whole_number(const std::string& name, const std::string& value, int lo, int hi,
                         int& out, std::string& error) {
  int v = 0;
  if (!parse_int(value, v) || v < lo || v > hi) {
    error = "option " + name + " needs a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", got '" + shown_word(value) + "'";
    return false;
  }
  out = v;
  return true;
}

// value as a finite number from lo to hi (the bounds as %g gives them), or
// with both bounds infinite any finite number; out is left alone when it is
// none.
bool option_number(const std::string& name, const std::string& value, double lo, double hi,
                   double& out, std::string& error) {
  double v = 0;
  // isfinite is needed besides the comparisons, because an infinity would pass them when the
  // bounds are infinite too.
  if (parse_real(value, v) && std::isfinite(v) && v >= lo && v <= hi) {
    out = v;
    return true;
  }
  if (std::isinf(lo) && std::isinf(hi)) {
    error = "option " + name + " needs a number, got '" + shown_word(value) + "'";
  } else {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    error = "option " + name + " needs a number from " + range + ", got '" + shown_word(value) + "'";
  }
  return false;
}

// A bound or default as the help shows it: whole values in full (1000000,
// not 1e+06), others as %g gives them.
std::string real_text(double value) {
  char text[64];
  // Gives "1000000" for 1e6 and "0.05" for 0.05. The limit sends huge values and infinities to %g,
  // although floor leaves them unchanged as well.
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// text broken into lines of at most width characters at blanks (a longer
// word stands alone), each line after the first indented by indent; a line
// break in text is kept.
std::string wrap(const std::string& text, size_t width, size_t indent) {
  // The outer loop takes one paragraph at a time, up to a line break in text, and the inner one
  // fills lines with its words. The first line gets no indent because the caller has already put
  // the label there.
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
      size_t word_end = paragraph.find(' ', pos);
      if (word_end == std::string::npos) word_end = paragraph.size();
      const std::string word = paragraph.substr(pos, word_end - pos);
      pos = word_end + 1;
      // Runs of blanks yield empty words; dropping them leaves a single blank between words.
      if (word.empty()) continue;
      // The 1 is the joining blank: at width 10, "hello" and "world" need 11 and are split, while
      // "hello" and "four" just fit. An empty line takes any word, so one that is too long cannot
      // cause an endless run of breaks.
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out += line + "\n" + std::string(indent, ' ');
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    out += line;
    if (end == std::string::npos) return out;
    out += "\n" + std::string(indent, ' ');
    start = end + 1;
  }
}

}  // namespace

// help() prints these lines exactly as given and adds no line break, so they must bring their own.
OptionTable& OptionTable::text(const std::string& lines) {
  Item item;
  item.is_text = true;
  item.lines = lines;
  items_.push_back(std::move(item));
  return *this;
}

// Returns the option inside items_, not a copy, so whatever is set through the reference
// afterwards is what parse() and help() use.
OptionTable::Option& OptionTable::add(Kind kind, const char* name, const char* metavar,
                                      const char* help) {
  Item item;
  item.option.kind = kind;
  item.option.name = name;
  item.option.metavar = metavar;
  item.option.help = help;
  items_.push_back(std::move(item));
  return items_.back().option;
}

// The default is copied as text now, so later changes to *field do not reach the help. An empty
// default is not mentioned there.
OptionTable::Option& OptionTable::text_option(const char* name, const char* metavar,
                                              std::string* field, const char* help) {
  Option& o = add(Kind::Text, name, metavar, help);
  o.text = field;
  o.default_shown = *field;
  return o;
}

// The bounds go into the same lo and hi that number() uses; take() and note() cast them back to
// int.
OptionTable::Option& OptionTable::whole(const char* name, const char* metavar, int* field, int lo,
                                        int hi, const char* help) {
  Option& o = add(Kind::Whole, name, metavar, help);
  o.whole = field;
  o.lo = lo;
  o.hi = hi;
  o.default_shown = std::to_string(*field);
  return o;
}

// Passing infinities for both bounds means any finite number is accepted, and the help then shows
// no range.
OptionTable::Option& OptionTable::number(const char* name, const char* metavar, double* field,
                                         double lo, double hi, const char* help) {
  Option& o = add(Kind::Number, name, metavar, help);
  o.number = field;
  o.lo = lo;
  o.hi = hi;
  o.default_shown = real_text(*field);
  return o;
}

// Has no default text and takes no value; parse() can only set *field to true, so it should start
// out false.
OptionTable::Option& OptionTable::flag(const char* name, bool* field, const char* help) {
  Option& o = add(Kind::Flag, name, "", help);
  o.flag = field;
  return o;
}

// need completes the sentence "option NAME needs ...", which take() prints with the rejected word
// when read returns false.
OptionTable::Option& OptionTable::custom(const char* name, const char* metavar, const char* need,
                                         std::function<bool(const std::string&)> read,
                                         const char* help) {
  Option& o = add(Kind::Custom, name, metavar, help);
  o.need = need;
  o.read = std::move(read);
  return o;
}

// For readers that explain a refusal themselves: on false, the second argument must hold the
// reason, which take() puts after the option's name.
OptionTable::Option& OptionTable::custom(
    const char* name, const char* metavar,
    std::function<bool(const std::string&, std::string&)> read_with_reason, const char* help) {
  Option& o = add(Kind::Custom, name, metavar, help);
  o.read_with_reason = std::move(read_with_reason);
  return o;
}

OptionTable& OptionTable::help_and_version() {
  // Shown only: parse() knows these words before it looks in the table.
  add(Kind::Shown, "-h, --help", "", "this text");
  add(Kind::Shown, "--version", "", "the program's version");
  return *this;
}

// Names must match in full; there are no abbreviations, and the first of two equal names wins.
// Entries that are only shown are skipped, since they have no variable to fill. Gives null when
// nothing matches.
const OptionTable::Option* OptionTable::find(const std::string& name) const {
  for (const Item& item : items_)
    if (!item.is_text && item.option.kind != Kind::Shown && item.option.name == name)
      return &item.option;
  return nullptr;
}

bool OptionTable::take(const Option& o, const std::string& name, const std::string& value,
                       std::string& error) const {
  switch (o.kind) {
    case Kind::Text:
      // An empty text is a valid value unless the option says what it needs instead. With
      // empty_need "a file name", "--out=" is refused with "option --out needs a file name".
      if (value.empty() && !o.empty_need.empty()) {
        error = "option " + name + " needs " + o.empty_need;
        return false;
      }
      *o.text = value;
      return true;
    case Kind::Whole:
      return option_whole_number(name, value, static_cast<int>(o.lo), static_cast<int>(o.hi),
                                 *o.whole, error);
    case Kind::Number:
      return option_number(name, value, o.lo, o.hi, *o.number, error);
    case Kind::Custom:
      if (o.read_with_reason) {
        std::string reason;
        if (o.read_with_reason(value, reason)) return true;
        error = "option " + name + ": " + reason;
        return false;
      }
      if (!o.read(value)) {
        error = "option " + name + " needs " + o.need + ", got '" + shown_word(value) + "'";
        return false;
      }
      return true;
    // Neither kind comes here from parse(): it sets flags itself, and find() never returns an
    // entry that is only shown.
    case Kind::Flag:
    case Kind::Shown:
      break;
  }
  return true;
}

// Works from left to right and stops at the first error, help or version word, so values stored
// before that point stay stored. When a text or number option is repeated, the last value wins.
// Asking for help or the version skips the check for required options.
OptionParse OptionTable::parse(const std::vector<std::string>& args, std::string& error) const {
  std::vector<const Option*> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord w = split_option_word(args[i]);
    if (w.name == "-h" || w.name == "--help") return OptionParse::Help;
    if (w.name == "--version") return OptionParse::Version;
    const Option* o = find(w.name);
    if (!o) {
      // Quotes the whole word, including any "=value", and calls it an option only if it begins
      // with a dash.
      error = (args[i].rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") +
              shown_word(args[i]) + "' (see " + program_ + " --help)";
      return OptionParse::Error;
    }
    if (o->kind == Kind::Flag) {
      // Refused so that "--name=no" cannot switch the flag on.
      if (w.has_value) {
        error = "option " + w.name + " takes no value";
        return OptionParse::Error;
      }
      *o->flag = true;
    } else if (!take_option_value(args, i, w, error) || !take(*o, w.name, w.value, error)) {
      return OptionParse::Error;
    }
    // Reached only after the value was accepted. It lets the caller tell an option that was given
    // its default value from one that was not given.
    if (o->given_flag) *o->given_flag = true;
    seen.push_back(o);
  }
  // Collected after all words are read, so that one message names every missing option.
  std::vector<std::string> missing;
  for (const Item& item : items_) {
    if (item.is_text || !item.option.is_required) continue;
    bool given = false;
    // Comparing addresses is enough: find() returned pointers into this same items_, which does
    // not change during parsing.
    for (const Option* o : seen) given = given || o == &item.option;
    if (!given) missing.push_back(item.option.name);
  }
  if (missing.empty()) return OptionParse::Run;
  error = missing.size() == 1 ? "missing required option " : "missing required options ";
  // Three names are joined as "a, b and c", two as "a and b".
  for (size_t k = 0; k < missing.size(); ++k)
    error += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
  error += " (see " + program_ + " --help)";
  return OptionParse::Error;
}

// Gives, for example, "(1 to 10; default 5)", or "(1 to 10; required)" for a required option,
// whose default is left out because it can never apply. With neither part the result is empty,
// without brackets.
std::string OptionTable::note(const Option& o) const {
  std::string range;
  if ((o.kind == Kind::Whole || o.kind == Kind::Number) && !(std::isinf(o.lo) && std::isinf(o.hi)))
    range = o.kind == Kind::Whole ? std::to_string(static_cast<int>(o.lo)) + " to " +
                                        std::to_string(static_cast<int>(o.hi))
                                  : real_text(o.lo) + " to " + real_text(o.hi);
  std::string shown;
  if (o.is_required) shown = "required";
  else if (!o.default_shown.empty()) shown = "default " + o.default_shown;
  std::string text = range;
  if (!shown.empty()) text += (text.empty() ? "" : "; ") + shown;
  return text.empty() ? text : "(" + text + ")";
}

std::string OptionTable::help() const {
  std::string out;
  const size_t column = static_cast<size_t>(column_);
  for (const Item& item : items_) {
    if (item.is_text) {
      out += item.lines;
      continue;
    }
    const Option& o = item.option;
    std::string label = "  " + o.name + (o.metavar.empty() ? "" : " " + o.metavar);
    // At least two blanks must separate label and description. With a column of 30, a label of 28
    // characters still shares the line; a longer one stands alone and the description starts below
    // it.
    if (label.size() + 2 > column) label += "\n" + std::string(column, ' ');
    else label.resize(column, ' ');
    // The range and the default stay together: on the last line of the
    // description when they fit there, else on a line of their own.
    std::string text = wrap(o.help, kHelpWidth - column, column);
    const std::string range_and_default = note(o);
    if (!range_and_default.empty()) {
      // Only lines after the first carry the indent inside text, so it is subtracted for those
      // alone. With a column of 30 there is room for 58 characters: a last line of 40 takes a note
      // of 17 after a blank, but not one of 18.
      const size_t line_start = text.rfind('\n');
      const size_t last_line =
          line_start == std::string::npos ? text.size() : text.size() - line_start - 1 - column;
      const bool fits = last_line + 1 + range_and_default.size() <= kHelpWidth - column;
      text += (text.empty() ? "" : fits ? " " : "\n" + std::string(column, ' ')) + range_and_default;
    }
    out += label + text + "\n";
  }
  return out;
}

// The result is meant as the exit status. Run prints nothing and also gives 0, so the caller must
// test the outcome itself to know whether to go on. Usage goes to standard output when it was
// asked for and to the error stream after a mistake.
int report_command_line(OptionParse outcome, const std::string& program, const std::string& usage,
                        const std::string& error, bool usage_on_error,
                        const std::string& version_detail) {
  switch (outcome) {
    case OptionParse::Help:
      std::fputs(usage.c_str(), stdout);
      return 0;
    case OptionParse::Version:
      std::printf("%s%s%s\n", version_line(program).c_str(), version_detail.empty() ? "" : " ",
                  version_detail.c_str());
      return 0;
    case OptionParse::Error:
      std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                   usage_on_error ? usage.c_str() : "");
      return 1;
    case OptionParse::Run:
      break;
  }
  return 0;
}
