// The command line of a tool as one table: every option is bound to a field
// of the tool's settings record, so that reading the words, checking the
// values, the help text and the defaults it shows all come from one place.
//
// Words: "--name value" or "--name=value"; a flag takes no value. "-h",
// "--help" and "--version" are every tool's. What is refused, with the
// message that says so (NAME the option, P the program):
//   a word that is no option       unknown option 'WORD' (see P --help)
//   a word that is no option word  unexpected argument 'WORD' (see P --help)
//   a value missing at the end     option NAME needs a value
//   a value given to a flag        option NAME takes no value
//   a value out of its range       option NAME needs a whole number from LO to HI, got 'V'
//                                  (or "a number from LO to HI", "a number")
//   a value a custom reader refuses  option NAME needs NEED, got 'V'
//                                  (or, from a reader that says why, "option NAME: WHY")
//   an empty value where a name is needed  option NAME needs WHAT
//   a required option not given    missing required option NAME (see P --help)
// Checks between options (two that exclude each other) stay with the tool.
#ifndef COMMON_OPTIONTABLE_H
#define COMMON_OPTIONTABLE_H

#include <functional>
#include <string>
#include <vector>

enum class OptionParse { Run, Help, Version, Error };

class OptionTable {
 public:
  enum class Kind { Text, Whole, Number, Flag, Custom, Shown };

  struct Option {
    Kind kind = Kind::Text;
    std::string name;
    std::string metavar;  // the value's placeholder in the help
    std::string help;
    // The bound field, by kind (Custom: read takes the value in).
    std::string* text = nullptr;
    int* whole = nullptr;
    double* number = nullptr;
    bool* flag = nullptr;
    std::function<bool(const std::string&)> read;
    std::function<bool(const std::string&, std::string&)> read_with_reason;
    double lo = 0, hi = 0;    // Whole, Number: the accepted range
    std::string need;         // Custom: what the value must be, for the message
    std::string empty_need;   // Text: refuse an empty value, needing this
    bool is_required = false;
    std::string default_shown;  // the default as the help shows it; empty: none
    bool* given_flag = nullptr;

    // Not given: the command line is refused.
    Option& required() { is_required = true; return *this; }
    // An empty value is refused: "option NAME needs WHAT".
    Option& non_empty(const char* what) { empty_need = what; return *this; }
    // The help shows this default instead of the field's value (empty: none).
    Option& default_text(std::string shown) { default_shown = std::move(shown); return *this; }
    // *flag becomes true when the option is given.
    Option& given(bool* flag_field) { given_flag = flag_field; return *this; }
  };

  explicit OptionTable(std::string program) : program_(std::move(program)) {}

  // Lines of the help text, as they are, at this place among the options.
  OptionTable& text(const std::string& lines);

  // The options. The value a field holds when its option is added is the
  // default the help shows. The reference is valid until the next option is
  // added, for the modifiers above.
  Option& text_option(const char* name, const char* metavar, std::string* field, const char* help);
  Option& whole(const char* name, const char* metavar, int* field, int lo, int hi,
                const char* help);
  // Finite numbers from lo to hi; with both bounds infinite, any finite one.
  Option& number(const char* name, const char* metavar, double* field, double lo, double hi,
                 const char* help);
  Option& flag(const char* name, bool* field, const char* help);
  // A value that read takes in (true) or refuses (false).
  Option& custom(const char* name, const char* metavar, const char* need,
                 std::function<bool(const std::string&)> read, const char* help);
  // A value that read takes in (true) or refuses (false) giving the reason,
  // for a value with parts (a list, a range) where the part at fault is
  // worth naming.
  Option& custom(const char* name, const char* metavar,
                 std::function<bool(const std::string& value, std::string& reason)> read,
                 const char* help);
  // The help's lines of -h, --help and --version, at this place.
  OptionTable& help_and_version();

  // Where the descriptions of the options begin in the help (default 22).
  void set_help_column(int column) { column_ = column; }

  // Reads args (without the program name) into the bound fields, in order:
  // Help or Version as soon as their word comes, Error (with the message in
  // error, one line without the program name) at the first fault.
  OptionParse parse(const std::vector<std::string>& args, std::string& error) const;

  std::string help() const;

 private:
  struct Item {
    bool is_text = false;
    std::string lines;
    Option option;
  };
  Option& add(Kind kind, const char* name, const char* metavar, const char* help);
  const Option* find(const std::string& name) const;
  bool take(const Option& o, const std::string& name, const std::string& value,
            std::string& error) const;
  // "(LO to HI; default D)", "(required)" or empty.
  std::string note(const Option& o) const;

  std::string program_;
  std::vector<Item> items_;
  int column_ = 22;
};

// What main does with the outcome of a command line that is not to run:
// the usage, or "PROGRAM VERSION" and version_detail, on standard output
// (status 0); or the error on standard error as "PROGRAM: ERROR", followed
// by the usage when usage_on_error (status 1).
int report_command_line(OptionParse outcome, const std::string& program, const std::string& usage,
                        const std::string& error, bool usage_on_error,
                        const std::string& version_detail = std::string());

#endif
