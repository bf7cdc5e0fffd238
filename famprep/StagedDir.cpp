#include "StagedDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

StagedDir::~StagedDir() {
  if (staging_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(staging_, ec);
}

bool StagedDir::open(const std::string& dir, std::string& error) {
  dir_ = dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "output folder " + dir + " could not be created" + (ec ? ": " + ec.message() : "");
    return false;
  }
  std::string pattern = dir + "/.famprep-partial-XXXXXX";
  if (!mkdtemp(&pattern[0])) {
    error = "could not create a staging folder in " + dir + ": " + std::strerror(errno);
    return false;
  }
  staging_ = pattern;
  return true;
}

bool StagedDir::write(const std::string& name, const std::string& text, std::string& error) {
  const std::string path = staging_ + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "could not create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    error = "could not write " + path + " (disk full?)";
    return false;
  }
  names_.push_back(name);
  return true;
}

bool StagedDir::commit(std::string& error) {
  for (const std::string& name : names_) {
    const std::string from = staging_ + "/" + name;
    const std::string to = dir_ + "/" + name;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      error = "could not move " + from + " to " + to + ": " + std::strerror(errno);
      return false;
    }
  }
  names_.clear();
  return true;
}
