/*
 * Reads CSV rows of sums or summaries into a FileDesign as exact rationals, and writes a design's
 * sums as such a file. read_sums_file opens the stream and read_rows takes records from it: the
 * first one settles which field holds which column, and row_sums turns each later one into a
 * count, a sum and a sum of squares. A fault in the text is thrown as a FileError and becomes a
 * Fault with the path in read_sums_file. Rows are added as they are read, so those before a fault
 * are already in the design.
 */
#include "programs/shared/sums_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "console/text/shown_text.h"
#include "programs/shared/records.h"

namespace shared {
namespace {

// Exponents beyond this are refused: their powers of ten would fill the
// memory, and no sum of values a Real holds comes near them.
constexpr long kLargestExponent = 100000;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The result is a view into the same characters, valid only as long as they are.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A cell as a message shows it.
std::string shown(std::string_view text) {
  return console::shown_text(text, console::kShownCellLimit);
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

mpz_class power_of_ten(unsigned long exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
  return p;
}

// The columns a file of each kind names in its header, the label first.
enum Column : std::size_t { kLabel, kCount, kFirst, kSecond, kColumns };

// For the header "n,label,sum_squares,sum", at is {1, 0, 3, 2}.
struct Heading {
  std::array<std::size_t, kColumns> at{};  // the field of each column
  bool variance = false;                   // summary: the second figure is the variance
};

std::string header_text(SumsKind kind) {
  return kind == SumsKind::sums ? "label,n,sum,sum_squares" : "label,n,mean,sd (or variance)";
}

// The header line: the four names, each once, in any order.
Heading read_heading(const Record& record, SumsKind kind) {
  Heading heading;
  std::array<bool, kColumns> seen{};
  const auto column_of_name = [&](std::string_view name) -> std::optional<std::size_t> {
    if (name == "label") return kLabel;
    if (name == "n") return kCount;
    if (kind == SumsKind::sums) {
      if (name == "sum") return kFirst;
      if (name == "sum_squares") return kSecond;
    } else {
      if (name == "mean") return kFirst;
      if (name == "sd") return kSecond;
      if (name == "variance") {
        // "sd" and "variance" share one column, so a header with both is refused as a repeat. The
        // flag tells row_sums whether to square the figure.
        heading.variance = true;
        return kSecond;
      }
    }
    return std::nullopt;
  };
  const std::string wanted = "a header line " + header_text(kind);
  if (record.fields.size() != kColumns) {
    const Place place = record.fields.empty() ? record.end : record.fields.front().place;
    throw FileError{place, wanted + " belongs here"};
  }
  for (std::size_t f = 0; f < kColumns; ++f) {
    const Field& field = record.fields[f];
    const auto column = column_of_name(trimmed(field.text));
    // With exactly four fields, refusing unknown and repeated names also proves that no column is
    // missing.
    if (!column || seen[*column]) {
      throw FileError{field.place, "'" + shown(trimmed(field.text)) + "' where " + wanted +
                                       " belongs"};
    }
    seen[*column] = true;
    heading.at[*column] = f;
  }
  return heading;
}

mpq_class number_in(const Field& field, const char* what) {
  const std::string_view text = trimmed(field.text);
  if (text.empty()) throw FileError{field.place, std::string("missing ") + what};
  const std::optional<mpq_class> q = parse_decimal(text);
  if (!q) throw FileError{field.place, "'" + shown(text) + "' is not a number"};
  return *q;
}

// The count is read as an exact decimal first, so "1e3" and "12.0" are good counts while "2.5" is
// refused by its denominator.
long count_in(const Field& field) {
  const mpq_class n = number_in(field, "count");
  const std::string text = shown(trimmed(field.text));
  if (n < 0) throw FileError{field.place, "negative count '" + text + "'"};
  if (n.get_den() != 1) throw FileError{field.place, "count '" + text + "' is not a whole number"};
  // Must come before get_si, which would return a cut-off number for one that does not fit a long.
  if (!n.get_num().fits_slong_p()) throw FileError{field.place, "count '" + text + "' too large"};
  return n.get_num().get_si();
}

// One row as the sums of its treatment.
exact::TreatmentSums row_sums(const Record& record, const Heading& heading, SumsKind kind) {
  const Field& count_field = record.fields[heading.at[kCount]];
  const Field& first_field = record.fields[heading.at[kFirst]];
  const Field& second_field = record.fields[heading.at[kSecond]];
  const long count = count_in(count_field);
  const mpq_class n(count);
  if (kind == SumsKind::sums) {
    const mpq_class sum = number_in(first_field, "sum");
    const mpq_class squares = number_in(second_field, "sum_squares");
    // The squared deviations from the mean, sum_squares - sum^2/n, are not
    // negative; n = 0 values have no sum.
    if (count == 0) {
      // This case stands apart because the test below divides by n.
      if (sum != 0) throw FileError{first_field.place, "a sum of no values that is not 0"};
      if (squares != 0) {
        throw FileError{second_field.place, "a sum_squares of no values that is not 0"};
      }
    } else if (squares < sum * sum / n) {
      // For n = 2 and sum = 6 the least possible sum_squares is 18, reached when both values are
      // 3; 17.9 is refused and 18 is not.
      throw FileError{second_field.place, "sum_squares below sum^2/n"};
    }
    return exact::TreatmentSums::of_totals(count, sum, squares);
  }
  // No values have no mean, and n - 1 would be -1 below.
  if (count == 0) throw FileError{count_field.place, "a summary of no values"};
  const mpq_class mean = number_in(first_field, "mean");
  const mpq_class spread = number_in(second_field, heading.variance ? "variance" : "sd");
  // Checked before squaring, which would hide the sign of a negative sd.
  if (spread < 0) {
    throw FileError{second_field.place,
                    heading.variance ? "negative variance" : "negative standard deviation"};
  }
  const mpq_class variance = heading.variance ? spread : spread * spread;
  // sum = n mean; sum of squares = (n - 1) s^2 + n mean^2.
  const mpq_class sum = n * mean;
  // For n = 3, mean 2 and sd 1 this is 2 * 1 + 3 * 4 = 14, as for the values 1, 2, 3. For n = 1
  // the first term is 0 whatever the spread.
  const mpq_class squares = (n - 1) * variance + n * mean * mean;
  return exact::TreatmentSums::of_totals(count, sum, squares);
}

void read_rows(std::FILE* in, SumsKind kind, FileDesign& design) {
  RecordReader reader(in);
  Record record;
  if (!reader.next(record)) {
    throw FileError{record.end, "no header line " + header_text(kind)};
  }
  const Heading heading = read_heading(record, kind);
  // Kept for this file alone: the design may hold treatments from an earlier file, so its size
  // cannot tell whether this one had rows.
  bool any = false;
  while (reader.next(record)) {
    if (record.fields.size() != kColumns) {
      // Too many fields are shown at the first one too many, too few at the end of the record.
      const Place place = record.fields.size() > kColumns ? record.fields[kColumns].place
                                                          : record.end;
      throw FileError{place, std::to_string(record.fields.size()) + " fields where " +
                                 header_text(kind) + " belong"};
    }
    const Field& label_field = record.fields[heading.at[kLabel]];
    const std::string label(trimmed(label_field.text));
    if (label.empty()) throw FileError{label_field.place, "missing treatment label"};
    design.add_sums(label, row_sums(record, heading, kind));
    any = true;
  }
  if (!any) throw FileError{record.end, "no treatments"};
}

// Leaves standard input open, since it was not opened here. unique_ptr does not call this for a
// null pointer, so a failed fopen needs no test.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stdin) std::fclose(f);
  }
};

// A label as a CSV field: quoted when it holds a separator, a quote, a line
// end or blanks at its ends, a quote doubled within.
std::string csv_field(const std::string& label) {
  // An empty label and one that starts with '#' are quoted too. The test for empty must come
  // before front() and back(), which need a character.
  const bool plain = label.find_first_of(",;\t\"\r\n") == std::string::npos &&
                     !label.empty() && !is_blank(label.front()) && !is_blank(label.back()) &&
                     label.front() != '#';
  if (plain) return label;
  std::string quoted = "\"";
  for (const char c : label) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// Gathers the digits as one whole number and scales it by 10^(exponent - places). "-12.50e1" gives
// the digits 1250, 2 places and exponent 1, so the scale is -1 and the value -1250/10 = -125.
std::optional<mpq_class> parse_decimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long places = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      digits += c;
      if (point) ++places;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses "", "+", "." and "e5", while ".5" and "5." pass.
  if (digits.empty()) return std::nullopt;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    const std::size_t first = i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      // Tested at each digit, so the exponent cannot overflow a long however many digits follow.
      if (exponent > kLargestExponent) return std::nullopt;
    }
    if (i == first) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  const long scale = exponent - places;
  // The places count too: "1.5e-100000" passes the test above but has the scale -100001 and is
  // refused here.
  if (scale > kLargestExponent || scale < -kLargestExponent) return std::nullopt;
  // The base is given because by default a leading 0 would make the digits octal.
  mpz_class whole(digits, 10);
  if (negative) whole = -whole;
  mpq_class q;
  if (scale >= 0) {
    q = mpq_class(whole * power_of_ten(static_cast<unsigned long>(scale)));
  } else {
    q = mpq_class(whole, power_of_ten(static_cast<unsigned long>(-scale)));
    // GMP expects fractions in lowest terms, and count_in needs 12.0 to have the denominator 1.
    q.canonicalize();
  }
  return q;
}

// Multiplies q by the power of ten that makes it whole, then puts the point into its digits. 49/4
// has two factors of 2, so 2 places: 1225 becomes "12.25".
std::string decimal_text(const mpq_class& q) {
  // The places: the larger power of 2 or 5 in the denominator.
  mpz_class d = q.get_den();
  const unsigned long twos = mpz_remove(d.get_mpz_t(), d.get_mpz_t(), mpz_class(2).get_mpz_t());
  const unsigned long fives = mpz_remove(d.get_mpz_t(), d.get_mpz_t(), mpz_class(5).get_mpz_t());
  const unsigned long places = twos > fives ? twos : fives;
  const mpq_class shifted = q * mpq_class(power_of_ten(places));
  // The sign is left out until the end, so that the zeros and the point are placed among digits
  // only.
  const mpz_class whole = abs(shifted.get_num());
  std::string digits = whole.get_str(10);
  if (places > 0) {
    // Pads so that a digit stands before the point: 1/1000 has 3 places and the digits "1", which
    // become "0001" and then "0.001".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
  }
  return (q < 0 ? "-" : "") + digits;
}

std::optional<Fault> read_sums_file(const std::string& path, SumsKind kind, FileDesign& design) {
  std::unique_ptr<std::FILE, FileCloser> file(path == "-" ? stdin : std::fopen(path.c_str(), "r"));
  if (!file) return unreadable(path, errno);
  try {
    read_rows(file.get(), kind, design);
  } catch (const FileError& e) {
    return fault_at(path, e);
  }
  // To stdio calls a failed read ends the input just as the end of the file does; only ferror
  // tells them apart.
  if (std::ferror(file.get())) return unreadable(path, errno);
  return std::nullopt;
}

bool write_sums(std::FILE* out, const FileDesign& design) {
  std::string text = "label,n,sum,sum_squares\n";
  for (std::size_t t = 0; t < design.treatments(); ++t) {
    const exact::TreatmentSums& sums = design.sums(t);
    text += csv_field(design.labels()[t]) + "," + std::to_string(sums.count()) + "," +
            decimal_text(sums.sum()) + "," + decimal_text(sums.sum_of_squares()) + "\n";
  }
  // fwrite may only fill the stream's buffer, so a full disk can first show at the flush.
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace shared
