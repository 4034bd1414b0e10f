#include "programs/shared/json_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "console/terminal/write_error.h"
#include "console/numeric/number_text.h"
#include "programs/shared/version.h"

namespace shared {
namespace {

using nlohmann::ordered_json;

// A figure: the classic Real as printed (null where the report printed
// none) and its text, the exact value as the nearest double and to 17
// digits, and whether the classic one is accurate.
ordered_json figure_json(const exact::Figure& f) {
  ordered_json j;
  if (f.classic) {
    j["classic"] = f.classic->to_double();
    // The digits as the report prints them, without the sign position.
    std::string text = console::number_text(*f.classic);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    j["classic_text"] = text;
  } else {
    j["classic"] = nullptr;
  }
  if (f.exact_defined) {
    j["exact"] = f.exact;
  } else {
    j["exact"] = nullptr;
  }
  j["exact_text"] = f.exact_text;
  j["accurate"] = f.accurate;
  return j;
}

// A count: a whole number as one, a typed fraction as it stands.
ordered_json count_json(double n) {
  if (n == static_cast<double>(static_cast<long long>(n))) return static_cast<long long>(n);
  return n;
}

// The document's status: what the report came to.
std::string status_of(const common::RunRecord& record) {
  switch (record.ending) {
    case common::RunRecord::Ending::error_report:
      return "error report";
    case common::RunRecord::Ending::refused:
      return record.refusal;
    case common::RunRecord::Ending::input_error:
      return "input error";
    case common::RunRecord::Ending::none:
    case common::RunRecord::Ending::report:
      break;
  }
  return "report";
}

// Writes `text` to `out` in full and closes it; 0 or the errno.
int write_and_close(std::FILE* out, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  int error = written ? 0 : errno;
  if (written && std::fflush(out) != 0) error = errno;
  if (error == 0 && fsync(fileno(out)) != 0 && errno != EINVAL) error = errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  return error;
}

// `text` as the file `path`, all of it or nothing: a regular file (or a new
// one) is written beside itself under a temporary name and renamed into
// place once complete, so that a failure leaves the file that was there.
// Anything else (a terminal, a pipe, /dev/null) is written as it stands.
// 0 or the errno of the failure.
int write_whole_file(const std::string& path, const std::string& text) {
  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link is followed: the file it names is replaced, the link stays.
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    std::FILE* out = std::fopen(target.c_str(), "w");
    if (out == nullptr) return errno;
    return write_and_close(out, text);
  }
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  std::FILE* out = fdopen(fd, "w");
  if (out == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    return error;
  }
  int error = fchmod(fd, mode) == 0 ? 0 : errno;
  const int written = write_and_close(out, text);
  if (error == 0) error = written;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

// The document as written.  Labels are the file's bytes, written in ASCII:
// every character beyond it and every control is a \u escape, so that the
// document can be shown on a terminal as it stands and still gives back each
// label's characters exactly.  A byte that is not UTF-8 has no such escape:
// it becomes U+FFFD.
std::string document_text(const ordered_json& doc) {
  return doc.dump(2, ' ', true, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

int write_file_whole(const std::string& path, const std::string& text) {
  return write_whole_file(path, text);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  const bool a_known = a == "-" ? fstat(0, &first) == 0 : stat(a.c_str(), &first) == 0;
  return a_known && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string json_text(const ProgramInfo& program, const common::RunRecord& record) {
  ordered_json doc;
  doc["program"] = program.name;
  doc["version"] = std::string(kProjectVersion);
  doc["status"] = status_of(record);
  if (!record.message.empty()) doc["message"] = record.message;
  // A file refused as a design: its line, and nothing below it.
  if (record.ending == common::RunRecord::Ending::input_error) return document_text(doc);
  doc["accuracy_warning"] = record.figures.notice;

  ordered_json design;
  design["k"] = count_json(record.k);
  // Each treatment made in its place: a file may have 10^5 of them.
  ordered_json& treatments = design["treatments"] = ordered_json::array();
  treatments.get_ref<ordered_json::array_t&>().reserve(record.treatments.size());
  for (const common::RecordedTreatment& t : record.treatments) {
    // Its members in order, each name once: none is looked up.
    ordered_json::object_t& treatment =
        treatments.emplace_back(ordered_json::object()).get_ref<ordered_json::object_t&>();
    treatment.reserve(3);
    treatment.emplace_back("label", t.label);
    treatment.emplace_back("n", count_json(t.n));
    if (t.missing) treatment.emplace_back("missing", count_json(*t.missing));
  }
  for (const common::JsonMember& member : record.design) design[member.first] = member.second;
  doc["design"] = std::move(design);

  ordered_json figures = ordered_json::object();
  for (const exact::Figure& f : record.figures.figures) figures[f.name] = figure_json(f);
  for (const ProgramInfo::FigureList list : program.figure_lists) {
    switch (list) {
      case ProgramInfo::FigureList::contrast_rows:
        figures["contrast_rows"] = ordered_json::array();
        for (const exact::ContrastRow& row : record.figures.contrast_rows) {
          figures["contrast_rows"].push_back(
              {{"ss", figure_json(row.ss)}, {"f", figure_json(row.f)}});
        }
        break;
      case ProgramInfo::FigureList::comparisons:
        figures["comparisons"] = ordered_json::array();
        for (const exact::Comparison& c : record.figures.comparisons) {
          figures["comparisons"].push_back({{"label", c.label}, {"d", figure_json(c.d)}});
        }
        break;
    }
  }
  doc["figures"] = std::move(figures);
  // The blocks' members, each at its place.
  for (const common::JsonMember& member : record.members) {
    doc[ordered_json::json_pointer(member.first)] = member.second;
  }
  return document_text(doc);
}

bool write_json_report(const ProgramInfo& program, const common::RunRecord& record,
                       const std::string& path) {
  const std::string text = json_text(program, record);
  const auto failed = [&](int error) {
    console::print_write_error(program.name, error, path);
    return false;
  };
  if (path.empty()) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0) return failed(errno);
    return true;
  }
  const int error = write_whole_file(path, text);
  return error == 0 ? true : failed(error);
}

}  // namespace shared
