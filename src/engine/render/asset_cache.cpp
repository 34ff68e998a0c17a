// Cache entries on disk: a small header (magic, version, key, size, checksum) and the payload.
#include "engine/render/asset_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// Keeps byte payloads on disk, one file per entry name, and hands back just those whose header,
// length and checksum agree. The lookup and the load share openEntry(), which judges the header
// against the caller's key and the file's real size; the load then reads on from there and hashes
// what it got. Storing fills the same header, writes under a temporary name and renames it into
// place. The hash and the reader's failure flag carry state from call to call, so the order of
// calls on them matters.
constexpr char kMagic[4] = {'C', 'T', 'A', 'C'};

// Written and read as raw memory in the machine's byte order, so the field order is the file
// format. 4 + 4 + 8 + 8 + 8 = 32 leaves no padding to hold stray bytes. A changed layout needs a
// new kFormatVersion, or old files would be misread.
struct Header {
  char magic[4];
  uint32_t version;
  uint64_t key;
  uint64_t size;
  uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

// Multiplying carries bits upward only; the rotation brings the high ones back down so the next
// multiplication spreads them again.
uint64_t mix(uint64_t h, uint64_t w) {
  h ^= w * 0xC2B2AE3D27D4EB4Full;
  h = (h << 31) | (h >> 33);
  return h * 0x9E3779B97F4A7C15ull + 0x165667B19E3779F9ull;
}

uint64_t checksum(const std::vector<uint8_t>& data) {
  return Hasher().bytes(data.data(), data.size()).value();
}

// Parents come first: with only /a present, /a/b/c makes /a/b and then itself. EEXIST counts as
// success because another thread or process may make the directory between stat and mkdir.
bool makeDirectories(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// A read may return fewer bytes than asked, hence the loop; the end of the file before `size`
// bytes is a failure.
bool readAll(int fd, void* out, size_t size) {
  uint8_t* p = static_cast<uint8_t*>(out);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An open entry: a regular file (opened without blocking, so a FIFO planted under an entry's
// name never hangs the start) whose header is of this format and key, whose claimed size is
// within the cap and exactly what the file holds. -1 for anything else.
int openEntry(const std::string& path, uint64_t key, Header& h) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  // The order matters: nothing is read unless the file is regular, and h is examined only once it
  // is filled. The read leaves the offset at byte 32, where load() continues.
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, &h, sizeof h) &&
                  std::memcmp(h.magic, kMagic, 4) == 0 && h.version == AssetCache::kFormatVersion &&
                  h.key == key && h.size <= AssetCache::kMaxEntryBytes && st.st_size >= 0 &&
                  uint64_t(st.st_size) == sizeof(Header) + h.size;
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Hasher& Hasher::bytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  length_ += size;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h_ = mix(h_, w);
  }
  if (i < size) {
    uint64_t w = 0;
    std::memcpy(&w, p + i, size - i);
    // The count of left-over bytes (1 to 7) goes into the top byte, so "a" and "a" followed by a
    // zero byte differ. Each call pads its own tail: bytes("ab") does not equal bytes("a") then
    // bytes("b").
    h_ = mix(h_, w ^ (uint64_t(size - i) << 56));
  }
  return *this;
}

uint64_t Hasher::value() const {
  uint64_t h = mix(h_, length_);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

FileStamp fileStamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void ByteWriter::image(const Image& img) {
  u32(static_cast<uint32_t>(img.width));
  u32(static_cast<uint32_t>(img.height));
  raw(img.rgba.data(), img.rgba.size());
}

bool ByteReader::raw(void* out, size_t size) {
  // An empty picture's pixels have no storage at all (a null pointer), which memcpy may not take.
  if (size == 0) return ok_;
  // Comparing with the bytes left avoids forming p_ + size, which could overflow for a damaged
  // size.
  if (!ok_ || static_cast<size_t>(end_ - p_) < size) {
    ok_ = false;
    std::memset(out, 0, size);
    return false;
  }
  std::memcpy(out, p_, size);
  p_ += size;
  return true;
}

bool ByteReader::image(Image& img) {
  const uint32_t w = u32(), h = u32();
  // Checked before the resize, so a damaged size cannot ask for more memory than the data left: a
  // 2 x 2 picture needs 16 bytes.
  if (!ok_ || w > 16384 || h > 16384 || uint64_t(w) * h * 4 > left()) {
    ok_ = false;
    return false;
  }
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  img.rgba.resize(size_t(w) * h * 4);
  return raw(img.rgba.data(), img.rgba.size());
}

std::string AssetCache::defaultDirectory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative path counts as unset, so the cache never depends on the working directory.
  if (xdg && *xdg == '/') return std::string(xdg) + "/cubetrio";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache/cubetrio";
  return "";
}

std::string AssetCache::path(std::string_view name) const {
  return dir_ + "/" + std::string(name);
}

bool AssetCache::has(std::string_view name, uint64_t key) const {
  if (!enabled()) return false;
  try {
    Header h{};
    const int fd = openEntry(path(name), key, h);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  } catch (...) {
    return false;  // out of memory for a path: a miss, never an exception on a worker
  }
}

bool AssetCache::load(std::string_view name, uint64_t key, std::vector<uint8_t>& payload) const {
  payload.clear();
  if (!enabled()) return false;
  int fd = -1;
  try {
    Header h{};
    fd = openEntry(path(name), key, h);
    if (fd < 0) return false;
    payload.resize(static_cast<size_t>(h.size));
    const bool ok = readAll(fd, payload.data(), payload.size()) && checksum(payload) == h.checksum;
    ::close(fd);
    // Marks the descriptor as closed, so the handler below cannot close it twice; it closes one
    // left open when the resize throws.
    fd = -1;
    if (ok) return true;
  } catch (...) {
    if (fd >= 0) ::close(fd);
  }
  // clear() would keep the capacity; the swap gives the memory back after a failed load.
  std::vector<uint8_t>().swap(payload);
  return false;
}

bool AssetCache::store(std::string_view name, uint64_t key, const std::vector<uint8_t>& payload) const {
  if (!enabled() || payload.size() > kMaxEntryBytes) return false;
  try {
    if (!makeDirectories(dir_)) return false;
    // Shared by all threads; together with the process id it keeps temporary names of concurrent
    // stores apart.
    static std::atomic<unsigned> serial{0};
    const std::string final = path(name);
    // A name already taken (a planted file or link, or a killed run's leftover) is never opened:
    // O_EXCL|O_NOFOLLOW refuse it, and the next name is tried.
    std::string temp;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
      temp = final + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST && errno != ELOOP && errno != EINTR) return false;
    }
    if (fd < 0) return false;
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kFormatVersion;
    h.key = key;
    h.size = payload.size();
    h.checksum = checksum(payload);
    auto writeAll = [fd](const void* data, size_t size) {
      const uint8_t* p = static_cast<const uint8_t*>(data);
      while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
      }
      return true;
    };
    bool ok = writeAll(&h, sizeof h) && writeAll(payload.data(), payload.size());
    // close() stands on the left so it runs even after a failed write; its own error also fails
    // the store.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), final.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace eng
