/*
 * Turns the arguments of one of the three programs into a CommandLine, and builds the help,
 * version and usage-error texts as strings for the caller to print. The parser lets getopt_long
 * walk a table made for the program, records settings as the options come, and leaves the checks
 * between options until the whole line is read, since options and files may stand in any order.
 * The first fault ends the parse with a result that carries the error. getopt keeps its scan in
 * global variables, so two parses must not run at the same time.
 */
#include "programs/cli/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/text/shown_text.h"
#include "programs/cli/version.h"

namespace cli {
namespace {

// getopt_long's codes of the long options; above the range of characters, so
// that no short option can collide with them.
enum OptionCode : int {
  kOptionHelp = 256,
  kOptionVersion,
  kOptionAccurate,
  kOptionLayout,
  kOptionDataStart,
  kOptionJson,
  kOptionContrast,
  kOptionControl,
  kOptionPValues,
  kOptionWriteSums,
  kOptionSums,
  kOptionSummary,
};

// One table serves two readers: getopt_long matches words against it, and long_name turns a code
// back into the name a message shows.
struct OptionTable {
  std::vector<option> options;
};

// The options that belong to one program are left out of the other tables, so `oneway --control=A`
// fails as an unrecognized option. getopt_long also takes unambiguous prefixes: `--acc` means
// --accurate, while `--sum` fits both --sums and --summary and is refused. A new option can
// therefore make an old abbreviation ambiguous.
OptionTable options_of(Program program) {
  OptionTable table;
  table.options.push_back({"help", no_argument, nullptr, kOptionHelp});
  table.options.push_back({"version", no_argument, nullptr, kOptionVersion});
  table.options.push_back({"accurate", no_argument, nullptr, kOptionAccurate});
  table.options.push_back({"p-values", no_argument, nullptr, kOptionPValues});
  table.options.push_back({"layout", required_argument, nullptr, kOptionLayout});
  table.options.push_back({"data-start", required_argument, nullptr, kOptionDataStart});
  table.options.push_back({"json", optional_argument, nullptr, kOptionJson});
  table.options.push_back({"write-sums", no_argument, nullptr, kOptionWriteSums});
  table.options.push_back({"sums", no_argument, nullptr, kOptionSums});
  table.options.push_back({"summary", no_argument, nullptr, kOptionSummary});
  if (program == Program::contrasts) {
    table.options.push_back({"contrast", required_argument, nullptr, kOptionContrast});
  }
  if (program == Program::control) {
    table.options.push_back({"control", required_argument, nullptr, kOptionControl});
  }
  // getopt_long has no length argument and stops at this all-zero entry, so it must stay last;
  // long_name skips it by its null name.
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
  // strtoull alone would accept leading blanks, a sign (wrapping -1 to a huge number) and an empty
  // string. Asking for a first digit from 1 to 9 refuses these, and also 0 and 007.
  if (*text < '1' || *text > '9') return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Parsing stops at the first character that is no digit: for 12x, end points at x and the number
  // is refused.
  if (errno != 0 || *end != '\0') return false;
  number = static_cast<std::size_t>(value);
  return true;
}

// A word of the command line as a message shows it.
std::string shown(const char* word) {
  return console::shown_text(word, console::kShownCellLimit);
}

// Starts from a fresh CommandLine, so settings read before the fault are dropped. The program is
// filled in later by parse_command_line.
CommandLine usage_error(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::usage_error;
  line.error = std::move(error);
  return line;
}

}  // namespace

std::string_view program_name(Program program) {
  switch (program) {
    case Program::oneway:
      return "oneway";
    case Program::contrasts:
      return "contrasts";
    case Program::control:
      return "control";
  }
  // Reached by a value that is none of the three enumerators; the switch returns for those.
  return "oneway";
}

namespace {

CommandLine parse_words(Program program, const std::vector<std::string>& arguments) {
  // getopt_long permutes its argument vector: it gets copies it may reorder.
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.emplace_back(program_name(program));
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers are taken once words is complete. Adding a string after this could move the
  // others and leave argv dangling.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  const OptionTable table = options_of(program);
  CommandLine line;
  bool help = false;
  bool version = false;
  const char* needs_file = nullptr;  // the first option that only a data file uses
  const char* reads_data = nullptr;  // the first option that reads data files, not sums

  optind = 0;  // a full restart of getopt's scan
  opterr = 0;  // the messages are ours
  for (;;) {
    // The leading colon makes a missing argument come back as ':' instead of '?', which gives it a
    // message of its own. No letters follow it, so the programs have no short options; a lone `-`
    // is still an operand, standard input.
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
        if (std::strcmp(optarg, "long") == 0) {
          line.read.layout = Layout::long_form;
        } else if (std::strcmp(optarg, "wide") == 0) {
          line.read.layout = Layout::wide;
        } else {
          return usage_error("invalid layout '" + shown(optarg) + "' (long or wide)");
        }
        // Keeps the name already there, so that with several such options the later message names
        // the first one given.
        needs_file = needs_file ? needs_file : "--layout";
        reads_data = reads_data ? reads_data : "--layout";
        break;
      case kOptionDataStart:
        if (!parse_line_number(optarg, line.read.data_start)) {
          return usage_error("invalid line number '" + shown(optarg) + "'");
        }
        needs_file = needs_file ? needs_file : "--data-start";
        reads_data = reads_data ? reads_data : "--data-start";
        break;
      case kOptionJson:
        line.json = true;
        // An optional argument counts only when joined by '=': in `--json out.txt` the word
        // out.txt is a data file. An empty json_file stands for standard output, which is why
        // `--json=` is refused below instead of being taken as that. When the option is repeated,
        // the last one decides.
        line.json_file = optarg != nullptr ? optarg : "";
        if (optarg != nullptr && *optarg == '\0') {
          return usage_error("option '--json=' needs a file name");
        }
        break;
      case kOptionWriteSums:
        line.write_sums = true;
        needs_file = needs_file ? needs_file : "--write-sums";
        break;
      case kOptionSums:
      case kOptionSummary: {
        const auto input =
            code == kOptionSums ? CommandLine::Input::sums : CommandLine::Input::summary;
        // Repeating the same option passes; --sums followed by --summary, or the reverse, is
        // refused.
        if (line.input != CommandLine::Input::data && line.input != input) {
          return usage_error("options '--sums' and '--summary' exclude each other");
        }
        line.input = input;
        needs_file = needs_file ? needs_file : (code == kOptionSums ? "--sums" : "--summary");
        break;
      }
      case kOptionContrast:
        // Repeated options add up in the order given, and the coefficients are kept as text,
        // unparsed. A repeated --control instead replaces the earlier label.
        line.contrasts.emplace_back(optarg);
        needs_file = needs_file ? needs_file : "--contrast";
        break;
      case kOptionControl:
        if (*optarg == '\0') return usage_error("option '--control' needs a treatment label");
        line.control = optarg;
        needs_file = needs_file ? needs_file : "--control";
        break;
      case ':': {
        // For a missing argument optopt holds the option's code from the table, so its full name
        // is shown even if the user typed an abbreviation.
        const char* name = long_name(table, optopt);
        return usage_error(std::string("option '--") + (name ? name : "?") +
                           "' requires an argument");
      }
      default: {
        // '?': an unknown or ambiguous option, or an argument given to an
        // option that takes none.
        const char* name = long_name(table, optopt);
        // A code found in the table means the option exists but was given a value it does not
        // take, as in `--help=yes`.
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
  // getopt_long has moved the operands behind the options, so the rest of argv, from optind on, is
  // the files in their given order: `a.csv --accurate b.csv` yields a.csv, b.csv.
  for (; optind < argc; ++optind) line.files.emplace_back(argv[static_cast<std::size_t>(optind)]);
  if (!line.files.empty()) {
    line.file = line.files.front();
    line.action = CommandLine::Action::batch;
  }
  // Has to wait for the end of the scan: in `--layout=wide --sums` the conflict shows only at the
  // second option.
  if (line.input != CommandLine::Input::data && reads_data != nullptr) {
    return usage_error(std::string("option '") + reads_data + "' reads data files, not sums");
  }
  // Both forms of --json set line.json, so --json=FILE is refused here too.
  if (line.write_sums && line.json) {
    return usage_error("option '--write-sums' writes sums, not the JSON report");
  }
  // Without a data file the session runs at the terminal, so a JSON report must have a file of its
  // own; --json=FILE passes.
  if (line.json && line.json_file.empty() && line.action != CommandLine::Action::batch) {
    return usage_error("option '--json' needs a data file (or --json=FILE after a session)");
  }
  if (needs_file != nullptr && line.action != CommandLine::Action::batch) {
    return usage_error(std::string("option '") + needs_file + "' needs a data file");
  }
  // Comes last so that help or version replaces a batch run even when files are named, and help
  // wins over version. A usage error found above has already returned.
  if (help) {
    line.action = CommandLine::Action::help;
  } else if (version) {
    line.action = CommandLine::Action::version;
  }
  return line;
}

}  // namespace

CommandLine parse_command_line(Program program, const std::vector<std::string>& arguments) {
  CommandLine line = parse_words(program, arguments);
  // Set here, after parse_words, so that a usage error carries its program as well.
  line.program = program;
  return line;
}

std::string usage_text(Program program) {
  const std::string name(program_name(program));
  std::string text = "Usage: " + name + " [OPTION]... [FILE]...\n";
  switch (program) {
    case Program::oneway:
      text +=
          "The one-way analysis of variance: the equality of k treatment means, with\n"
          "Cochran's g, Bartlett's b and the random-effects estimate.\n";
      break;
    case Program::contrasts:
      text += "The one-way analysis of variance with m single-degree-of-freedom contrasts.\n";
      break;
    case Program::control:
      text += "The one-way analysis of variance comparing k treatments with a control group.\n";
      break;
  }
  text +=
      "\n"
      "With no FILE the program runs its interactive session at the terminal.  With\n"
      "FILE (- for standard input) it reads the design from the file and writes the\n"
      "report as plain text: no title screen and no prompts.  A file holds one\n"
      "observation per line, a treatment label and a value (long layout), or one\n"
      "column per treatment under a header row of labels (wide layout), separated\n"
      "by commas, tabs, semicolons or blanks.  Several FILEs are one design, read\n"
      "in order, their treatments matched by label.\n"
      "\n";
  // The same program tests as in options_of, so that the help lists the options the parser
  // accepts; change the two together.
  if (program == Program::contrasts) {
    text +=
        "  --contrast=W,W,... one contrast: its coefficients in the order of the\n"
        "                     treatments, given once per contrast (at most 10)\n";
  }
  if (program == Program::control) {
    text +=
        "  --control=LABEL    the control group (the first treatment of FILE when\n"
        "                     not given); all groups need the same number of values\n";
  }
  text +=
      "  --accurate         every figure from the exact computation\n"
      "  --p-values         below the report, the upper-tail probability of each\n"
      "                     test from the exact figures (no decision is printed)\n"
      "  --layout=LAYOUT    the file's layout, long or wide (found by itself when\n"
      "                     not given: two fields per line are long)\n"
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

std::string version_text(Program program) {
  return std::string(program_name(program)) + " " + std::string(kProjectVersion) + "\n";
}

// For oneway and the error "option '--json=' needs a file name" the line reads: oneway: option
// '--json=' needs a file name (try 'oneway --help').
std::string usage_error_line(Program program, std::string_view error) {
  const std::string name(program_name(program));
  return name + ": " + std::string(error) + " (try '" + name + " --help')\n";
}

}  // namespace cli
