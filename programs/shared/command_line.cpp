/*
 * Parses the arguments into a CommandLine with getopt_long and builds the help, version and
 * usage-error texts. An option table is made from fixed rows, the program's own options and the
 * shared ones; one loop then takes the options in turn and returns at the first fault. Rules that
 * depend on several options together are checked after the loop, when the whole line is known.
 * Faults come back as a CommandLine whose action is usage_error, so nothing here prints or exits.
 * The scan uses getopt's global variables, so two parses must not run at once.
 */
#include "programs/shared/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#include "console/text/shown_text.h"
#include "programs/common/analyses_block.h"
#include "programs/shared/version.h"

namespace shared {
namespace {

// getopt_long's codes of the long options; above the range of characters, so
// that no short option can collide with them.  The further options (the
// program's own and the shared ones of shared_options()) take the codes from
// kOptionFurther on, in the order of further_options().
enum OptionCode : int {
  kOptionHelp = 256,
  kOptionVersion,
  kOptionAccurate,
  kOptionLayout,
  kOptionDataStart,
  kOptionJson,
  kOptionPValues,
  kOptionWriteSums,
  kOptionSums,
  kOptionSummary,
  kOptionJobs,
  kOptionGroup,
  kOptionValue,
  kOptionHeader,
  kOptionNoHeader,
  kOptionMissing,
  kOptionNa,
  kOptionDecimalComma,
  // The gap before it leaves room for fixed options. A code from 512 on, less 512, is an index
  // into OptionTable::further: for oneway, --pairs gets 512 and --describe 513.
  kOptionFurther = 512,
};

// The program's own options, then the further shared ones.
std::vector<const ProgramOption*> further_options(const ProgramInfo& program) {
  std::vector<const ProgramOption*> further;
  for (const ProgramOption& o : program.options) further.push_back(&o);
  for (const ProgramOption& o : shared_options()) further.push_back(&o);
  return further;
}

// The rows getopt_long reads, and the descriptions behind the rows of the further options. They
// are kept together because a code finds its option by its position in further.
struct OptionTable {
  std::vector<option> options;
  std::vector<const ProgramOption*> further;
};

// A new fixed option takes a code, a row here and a case in parse_words; a further option takes
// just its ProgramOption.
OptionTable options_of(const ProgramInfo& program) {
  OptionTable table;
  table.options.push_back({"help", no_argument, nullptr, kOptionHelp});
  table.options.push_back({"version", no_argument, nullptr, kOptionVersion});
  table.options.push_back({"accurate", no_argument, nullptr, kOptionAccurate});
  table.options.push_back({"p-values", no_argument, nullptr, kOptionPValues});
  table.options.push_back({"layout", required_argument, nullptr, kOptionLayout});
  table.options.push_back({"data-start", required_argument, nullptr, kOptionDataStart});
  table.options.push_back({"group", required_argument, nullptr, kOptionGroup});
  table.options.push_back({"value", required_argument, nullptr, kOptionValue});
  table.options.push_back({"header", no_argument, nullptr, kOptionHeader});
  table.options.push_back({"no-header", no_argument, nullptr, kOptionNoHeader});
  table.options.push_back({"missing", required_argument, nullptr, kOptionMissing});
  table.options.push_back({"na", required_argument, nullptr, kOptionNa});
  table.options.push_back({"decimal-comma", no_argument, nullptr, kOptionDecimalComma});
  table.options.push_back({"json", optional_argument, nullptr, kOptionJson});
  table.options.push_back({"write-sums", no_argument, nullptr, kOptionWriteSums});
  table.options.push_back({"sums", no_argument, nullptr, kOptionSums});
  table.options.push_back({"summary", no_argument, nullptr, kOptionSummary});
  table.options.push_back({"jobs", required_argument, nullptr, kOptionJobs});
  table.further = further_options(program);
  for (std::size_t i = 0; i < table.further.size(); ++i) {
    const ProgramOption& o = *table.further[i];
    // The name is borrowed from the ProgramOption, not copied, so the option must outlive the
    // table. An argument is either required or not taken; there is no optional form as --json has.
    table.options.push_back({o.name.c_str(), o.takes_argument ? required_argument : no_argument,
                             nullptr, kOptionFurther + static_cast<int>(i)});
  }
  // getopt_long finds the end of the table by this row of zeros.
  table.options.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// The long name of an option code, for the messages.
const char* long_name(const OptionTable& table, int code) {
  for (const option& o : table.options) {
    if (o.name != nullptr && o.val == code) return o.name;
  }
  return nullptr;
}

// A whole number from 1, in decimal, and nothing else.
bool parse_line_number(const char* text, std::size_t& number) {
  // strtoull would take leading blanks, a sign or an empty word, so the first character must be 1
  // to 9; this refuses 0 and 007 as well.
  if (*text < '1' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // errno catches a number too large for the type, and the end test catches 12x. On failure number
  // is left alone.
  if (errno != 0 || *end != '\0') return false;
  number = static_cast<std::size_t>(value);
  return true;
}

// A word of the command line as a message shows it.
std::string shown(const char* word) {
  return console::shown_text(word, console::kShownCellLimit);
}

CommandLine usage_error(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::usage_error;
  line.error = std::move(error);
  return line;
}

// The options of a data file that are given once: each as it was written,
// so that the same one twice is taken and two that disagree are named.
class GivenOnce {
 public:
  // "" when `word` agrees with what was given for `slot` before.
  std::string give(const std::string& slot, const std::string& word) {
    // try_emplace leaves an earlier word in place: the first one given stands, and a conflict
    // quotes it first.
    const auto [at, added] = words_.try_emplace(slot, word);
    if (added || at->second == word) return "";
    return conflict(at->second, word);
  }
  // Null when the slot was not given; the pointer is good while this object lives.
  const std::string* find(const std::string& slot) const {
    const auto at = words_.find(slot);
    return at == words_.end() ? nullptr : &at->second;
  }
  static std::string conflict(const std::string& before, const std::string& now) {
    return "conflicting options '" + shown(before.c_str()) + "' and '" + shown(now.c_str()) + "'";
  }

 private:
  std::map<std::string, std::string> words_;
};

}  // namespace

namespace {

// Leaves program unset; parse_command_line adds it in one place, for the early returns too.
CommandLine parse_words(const ProgramInfo& program, const std::vector<std::string>& arguments) {
  // getopt_long permutes its argument vector: it gets copies it may reorder.
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.emplace_back(program.name);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into words, so words must not change from here on. The closing null is what C
  // expects and is not counted in argc.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  const OptionTable table = options_of(program);
  CommandLine line;
  bool help = false;
  bool version = false;
  std::string needs_file;  // the first option that only a data file uses
  std::string reads_data;  // the first option that reads data files, not sums
  GivenOnce given;
  std::string conflict;
  // An option of data files: it needs one, and reads no sums.
  const auto data_option = [&](const char* name) {
    // The first such option keeps its place, so a message names the one given first. Options that
    // also suit sums, such as --jobs and --write-sums, set needs_file alone.
    if (needs_file.empty()) needs_file = name;
    if (reads_data.empty()) reads_data = name;
  };

  optind = 0;  // a full restart of getopt's scan
  opterr = 0;  // the messages are ours
  for (;;) {
    // The leading colon makes a missing argument come back as ':' and not '?'; no letters follow
    // it, so there are no short options.
    const int code = getopt_long(argc, argv.data(), ":", table.options.data(), nullptr);
    if (code == -1) break;
    switch (code) {
      case kOptionHelp:
        help = true;
        break;
      case kOptionVersion:
        version = true;
        break;
      case kOptionAccurate:
        line.accurate = true;
        break;
      case kOptionPValues:
        line.p_values = true;
        break;
      case kOptionLayout:
        // Keeps the option in its full spelling, so --lay=wide and --layout=wide agree. This runs
        // before the word is checked, so a second, different word is reported as a conflict even
        // when it is invalid.
        conflict = given.give("layout", std::string("--layout=") + optarg);
        if (!conflict.empty()) return usage_error(conflict);
        if (std::strcmp(optarg, "long") == 0) {
          line.read.layout = Layout::long_form;
        } else if (std::strcmp(optarg, "wide") == 0) {
          line.read.layout = Layout::wide;
        } else {
          return usage_error("invalid layout '" + shown(optarg) + "' (long or wide)");
        }
        if (needs_file.empty()) needs_file = "--layout";
        if (reads_data.empty()) reads_data = "--layout";
        break;
      case kOptionDataStart:
        if (!parse_line_number(optarg, line.read.data_start)) {
          return usage_error("invalid line number '" + shown(optarg) + "'");
        }
        if (needs_file.empty()) needs_file = "--data-start";
        if (reads_data.empty()) reads_data = "--data-start";
        break;
      case kOptionGroup:
      case kOptionValue: {
        const char* name = code == kOptionGroup ? "group" : "value";
        // --group= passes getopt, which asks for an argument but not for a non-empty one.
        if (*optarg == '\0') {
          return usage_error(std::string("option '--") + name + "' needs a column name or number");
        }
        conflict = given.give(name, std::string("--") + name + "=" + optarg);
        if (!conflict.empty()) return usage_error(conflict);
        (code == kOptionGroup ? line.read.group : line.read.value) = optarg;
        data_option(code == kOptionGroup ? "--group" : "--value");
        break;
      }
      case kOptionHeader:
      case kOptionNoHeader:
        // Both options share one slot, so --header with --no-header is a conflict, while either
        // one twice is not.
        conflict = given.give("header", code == kOptionHeader ? "--header" : "--no-header");
        if (!conflict.empty()) return usage_error(conflict);
        line.read.header = code == kOptionHeader ? HeaderLine::present : HeaderLine::absent;
        data_option(code == kOptionHeader ? "--header" : "--no-header");
        break;
      case kOptionMissing:
        if (std::strcmp(optarg, "skip") == 0) {
          line.read.missing = MissingValues::skip;
        } else if (std::strcmp(optarg, "refuse") == 0) {
          line.read.missing = MissingValues::refuse;
        } else {
          return usage_error("invalid missing-value rule '" + shown(optarg) + "' (skip or refuse)");
        }
        conflict = given.give("missing", std::string("--missing=") + optarg);
        if (!conflict.empty()) return usage_error(conflict);
        data_option("--missing");
        break;
      case kOptionNa:
        // Repeats add up: the markers are collected, not compared with an earlier one as the
        // layout and the columns are.
        line.read.markers.emplace_back(optarg);
        data_option("--na");
        break;
      case kOptionDecimalComma:
        line.read.decimal_comma = true;
        data_option("--decimal-comma");
        break;
      case kOptionJson:
        line.json = true;
        // The argument is optional: --json gives a null optarg and an empty file name, which
        // stands for standard output. That is why --json= is refused: it would look the same.
        line.json_file = optarg != nullptr ? optarg : "";
        if (optarg != nullptr && *optarg == '\0') {
          return usage_error("option '--json=' needs a file name");
        }
        break;
      case kOptionWriteSums:
        line.write_sums = true;
        if (needs_file.empty()) needs_file = "--write-sums";
        break;
      case kOptionSums:
      case kOptionSummary: {
        const auto input =
            code == kOptionSums ? CommandLine::Input::sums : CommandLine::Input::summary;
        // data means that neither option has been seen, so the first of the two is let in, and the
        // same one again, but not the other.
        if (line.input != CommandLine::Input::data && line.input != input) {
          return usage_error("options '--sums' and '--summary' exclude each other");
        }
        line.input = input;
        if (needs_file.empty()) needs_file = code == kOptionSums ? "--sums" : "--summary";
        break;
      }
      case kOptionJobs: {
        std::size_t jobs = 0;
        // 0 is refused by the parse and 1025 by the bound, which also keeps the cast below from
        // losing digits.
        if (!parse_line_number(optarg, jobs) || jobs > 1024) {
          return usage_error("invalid number of jobs '" + shown(optarg) + "' (1 to 1024)");
        }
        line.jobs = static_cast<unsigned>(jobs);
        if (needs_file.empty()) needs_file = "--jobs";
        break;
      }
      case ':': {
        const char* name = long_name(table, optopt);
        return usage_error(std::string("option '--") + (name ? name : "?") +
                           "' requires an argument");
      }
      default: {
        // Further options have no case of their own: for oneway, 513 gives index 1, the first
        // shared option, --describe. The bounds keep '?' from being used as an index.
        if (code >= kOptionFurther &&
            static_cast<std::size_t>(code - kOptionFurther) < table.further.size()) {
          const ProgramOption& o = *table.further[static_cast<std::size_t>(code - kOptionFurther)];
          const std::string argument = optarg != nullptr ? optarg : "";
          if (o.check != nullptr) {
            // A check returns the fault as text, or nothing when the argument is good; a fault
            // ends the parse before the option is stored.
            if (const std::optional<std::string> fault = o.check(argument)) {
              return usage_error(*fault);
            }
          }
          // Repeats are kept in the order given. An option without an argument is stored with an
          // empty string, so its presence is told by the key.
          line.options[o.name].push_back(argument);
          if (o.needs_file && needs_file.empty()) needs_file = "--" + o.name;
          break;
        }
        // '?': an unknown or ambiguous option, or an argument given to an
        // option that takes none.
        const char* name = long_name(table, optopt);
        // A name here means that the option is known but was given an argument it does not take,
        // as in --accurate=1.
        if (name != nullptr) {
          return usage_error(std::string("option '--") + name + "' doesn't allow an argument");
        }
        const char* word = argv[static_cast<std::size_t>(optind - 1)];
        if (std::strncmp(word, "--", 2) == 0) {
          return usage_error("unrecognized option '" + shown(word) + "'");
        }
        const char letter[2] = {static_cast<char>(optopt), '\0'};
        return usage_error("invalid option -- '" + shown(letter) + "'");
      }
    }
  }
  // Named columns are those of a long file.
  const std::string* wide = given.find("layout");
  const std::string* named = given.find("group") ? given.find("group") : given.find("value");
  // The stored text is compared whole, so --layout=long passes. When both columns are named, the
  // message quotes --group.
  if (wide != nullptr && *wide == "--layout=wide" && named != nullptr) {
    return usage_error(GivenOnce::conflict(*wide, *named));
  }
  // getopt has moved the words that are not options to the end, in their order, so files may stand
  // between options.
  for (; optind < argc; ++optind) line.files.emplace_back(argv[static_cast<std::size_t>(optind)]);
  // --all gives the probabilities with every analysis below the report.
  if (line.options.count("all") != 0) line.p_values = true;
  // Files make it a batch run; without them the action keeps its starting value.
  if (!line.files.empty()) {
    line.file = line.files.front();
    line.action = CommandLine::Action::batch;
  }
  // Holds the first option given that makes no sense for sums, so --sums --header is refused and
  // --sums --jobs=2 is not.
  if (line.input != CommandLine::Input::data && !reads_data.empty()) {
    return usage_error("option '" + reads_data + "' reads data files, not sums");
  }
  // --json=FILE is refused too, though it would leave standard output alone.
  if (line.write_sums && line.json) {
    return usage_error("option '--write-sums' writes sums, not the JSON report");
  }
  // A bare --json would have to share standard output with the session; --json=FILE does not, so
  // it is let through.
  if (line.json && line.json_file.empty() && line.action != CommandLine::Action::batch) {
    return usage_error("option '--json' needs a data file (or --json=FILE after a session)");
  }
  if (!needs_file.empty() && line.action != CommandLine::Action::batch) {
    return usage_error("option '" + needs_file + "' needs a data file");
  }
  // Set last, so that --help and --version win over a file, and --help over --version. A usage
  // error found above has already returned and wins over both.
  if (help) {
    line.action = CommandLine::Action::help;
  } else if (version) {
    line.action = CommandLine::Action::version;
  }
  return line;
}

}  // namespace

CommandLine parse_command_line(const ProgramInfo& program,
                               const std::vector<std::string>& arguments) {
  CommandLine line = parse_words(program, arguments);
  // Keeps the address, so program must outlive the result.
  line.program = &program;
  return line;
}

// The order of the rows counts: it sets their codes after the program's own options, and the order
// of their lines in the help. The list is static because option tables hold pointers to its rows
// and their names.
const std::vector<ProgramOption>& shared_options() {
  // A further option of every program: its row here, with its help lines;
  // the block that uses it reads it from the run's settings.
  static const std::vector<ProgramOption> options{
      {"describe", false, false,
       "  --describe         below the report, each treatment's n, mean, sd, standard\n"
       "                     error, interval of the mean, minimum, median, maximum\n"},
      {"welch", false, false,
       "  --welch            Welch's and Brown-Forsythe's tests of means, which allow\n"
       "                     unequal variances\n"},
      {"homogeneity", false, false,
       "  --homogeneity      Levene's tests of equal variances, about the means and\n"
       "                     about the medians\n"},
      {"kruskal-wallis", false, false,
       "  --kruskal-wallis   the Kruskal-Wallis rank test (H corrected for ties)\n"},
      {"effect-sizes", false, false,
       "  --effect-sizes     eta^2 and omega^2 with their intervals, epsilon^2,\n"
       "                     Cohen's f, and the intraclass correlation where the\n"
       "                     report has the random-effects model\n"},
      {"confidence", true, false,
       "  --confidence=LEVEL the level of the intervals, 0 < LEVEL < 1 (0.95)\n",
       common::check_confidence},
      {"all", false, false,
       "  --all              every analysis above, --p-values and the comparisons\n"
       "                     of the means (--pairs=tukey, --intervals)\n"},
      {"plot", false, false,
       "  --plot             below the report and its blocks, a box plot of the\n"
       "                     treatments with their means, on a shared value axis\n"},
      {"svg", true, false,
       "  --svg=OUT          the same picture as an SVG file OUT: every value a\n"
       "                     point, the F test in its title\n",
       [](std::string_view argument) -> std::optional<std::string> {
         // getopt lets --svg= through with an empty argument, which could not name a file.
         if (argument.empty()) return "option '--svg' needs a file name";
         return std::nullopt;
       }},
  };
  return options;
}

// The help of each further option is appended as it stands, so it must end with its own newline.
// The lines of the fixed options are written out here by hand: a change to their rows in
// options_of needs one here too.
std::string usage_text(const ProgramInfo& program) {
  std::string text = "Usage: " + program.name + " [OPTION]... [FILE]...\n";
  text += program.summary;
  text +=
      "\n"
      "With no FILE the program runs its interactive session at the terminal.  With\n"
      "FILE (- for standard input) it reads the design from the file and writes the\n"
      "report as plain text: no title screen and no prompts.  A file holds one\n"
      "observation per line, a treatment label and a value in two of its columns\n"
      "(long layout), or one column per treatment under a header row of labels\n"
      "(wide layout), separated by commas, tabs, semicolons or blanks.  Several\n"
      "FILEs are one design, read in order, their treatments matched by label.\n"
      "\n";
  for (const ProgramOption& o : program.options) text += o.help;
  text +=
      "  --accurate         every figure from the exact computation\n"
      "  --p-values         below the report, the upper-tail probability of each\n"
      "                     test from the exact figures (no decision is printed)\n";
  for (const ProgramOption& o : shared_options()) text += o.help;
  text +=
      "  --layout=LAYOUT    the file's layout, long or wide (found by itself when\n"
      "                     there is one way to read the file)\n"
      "  --group=COL        long layout: the column of the treatment labels, a\n"
      "                     header name or a field number from 1\n"
      "  --value=COL        long layout: the column of the values\n"
      "  --header           the first line is a header of column names\n"
      "  --no-header        the first line is data\n"
      "  --missing=RULE     skip (the default: observations with an empty cell, NA,\n"
      "                     ., NaN or a missing label are dropped and counted) or\n"
      "                     refuse (a missing value is a fault in the file)\n"
      "  --na=TEXT          TEXT marks a missing value too (may be repeated)\n"
      "  --decimal-comma    values are written with a decimal comma (by itself\n"
      "                     when the separator is ';' and the values have one)\n"
      "  --data-start=LINE  the line where the data start; the lines above are\n"
      "                     free text (NIST StRD files are found by themselves)\n"
      "  --json             with FILE: the JSON report on standard output in place\n"
      "                     of the text report\n"
      "  --json=OUT         also write the JSON report to the file OUT (after a\n"
      "                     session too)\n"
      "  --write-sums       in place of the report, each treatment's exact sums:\n"
      "                     the CSV lines label,n,sum,sum_squares under that header\n"
      "  --sums             the FILEs hold such sums (a SQL GROUP BY gives them);\n"
      "                     rows of the same label are added exactly\n"
      "  --summary          the FILEs hold summaries: label,n,mean,sd (or variance)\n"
      "                     under that header, taken exactly as written\n"
      "  --jobs=N           read a large data file with N threads (default: one\n"
      "                     per core); the report is the same for any N\n"
      "  --help             show this help and exit\n"
      "  --version          show the version and exit\n"
      "\n"
      "Exit status:\n"
      "  0      the report (or this help, or the version)\n"
      "  1      an error report or a refused input\n"
      "  2      a usage error or a fault in the data file (FILE:LINE:COLUMN: what\n"
      "         is wrong)\n"
      "  70     an internal error\n"
      "  71     out of memory\n"
      "  74     the report, the session text, the JSON report or the temporary file\n"
      "         of values could not be written (PROGRAM: write error: REASON)\n"
      "  130    stopped by Ctrl-C or by the end of the input\n"
      "  128+n  ended by signal n\n";
  return text;
}

std::string version_text(const ProgramInfo& program) {
  return program.name + " " + std::string(kProjectVersion) + "\n";
}

// For oneway and the error "option '--json=' needs a file name" this gives: oneway: option
// '--json=' needs a file name (try 'oneway --help').
std::string usage_error_line(const ProgramInfo& program, std::string_view error) {
  return program.name + ": " + std::string(error) + " (try '" + program.name + " --help')\n";
}

}  // namespace shared
