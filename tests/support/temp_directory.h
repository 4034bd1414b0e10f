// A scratch folder for a test's files: made fresh under /tmp, and removed
// with every file in it when the test is done.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class TempDirectory {
 public:
  explicit TempDirectory(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory() {
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(directory_.c_str());
  }

  const std::string& directory() const { return directory_; }

  // The path of `name` in the folder, removed at the end (the test may or
  // may not write it).
  std::string path(const std::string& name) {
    files_.push_back(directory_ + "/" + name);
    return files_.back();
  }
  // `name` written with `content`, byte for byte; its path.
  std::string file(const std::string& name, const std::string& content) {
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

 private:
  std::string directory_;
  std::vector<std::string> files_;
};

}  // namespace testing_support
