// What the fuzz targets share: the entry point, a check that stops the run, scratch folders.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A broken property is a crash to the fuzzer: it keeps the input and stops.
#define FUZZ_CHECK(cond, what)                                                          \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, \
                   std::string(what).c_str(), #cond);                                   \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace fuzz {

// One folder per process, emptied before each input and removed at a normal exit (libFuzzer's
// own exits skip that: give it a TMPDIR that is cleared afterwards). Without TMPDIR it lives in
// /dev/shm when there is one, so file-heavy targets run at memory speed.
class Scratch {
 public:
  static Scratch& get() {
    static Scratch scratch;
    return scratch;
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void empty() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    const char* base = tmp != nullptr && tmp[0] != '\0' ? tmp
                       : access("/dev/shm", W_OK) == 0  ? "/dev/shm"
                                                        : "/tmp";
    std::string tmpl = std::string(base) + "/cubetrio-fuzz-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
      std::perror("cubetrio fuzz: mkdtemp");
      std::abort();
    }
    path_ = tmpl;
  }
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace fuzz
