// Baked pictures and glyph atlases kept on disk between runs, so a start after the first skips baking.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace eng {

// A 64-bit hash built up piece by piece (for cache keys and entry checksums).
class Hasher {
 public:
  Hasher& bytes(const void* data, size_t size);
  Hasher& text(std::string_view s) { return u64(s.size()).bytes(s.data(), s.size()); }
  Hasher& u64(uint64_t v) { return bytes(&v, sizeof v); }
  Hasher& f32(float v) { return bytes(&v, sizeof v); }
  uint64_t value() const;

 private:
  uint64_t h_ = 0x9E3779B97F4A7C15ull;
  uint64_t length_ = 0;
};

// Size and modification time of a file; all zero when it cannot be read.
struct FileStamp {
  uint64_t size = 0;
  int64_t mtimeNs = 0;
  bool exists() const { return size > 0 || mtimeNs != 0; }
};
FileStamp fileStamp(const std::string& path);

// Appends little-endian fields to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void u32(uint32_t v) { raw(&v, sizeof v); }
  void u64(uint64_t v) { raw(&v, sizeof v); }
  void f32(float v) { raw(&v, sizeof v); }
  void raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void image(const Image& img);

 private:
  std::vector<uint8_t>& out_;
};

// Reads what ByteWriter wrote; any read past the end (or an implausible size) makes ok() false and
// reads zeros from then on, so a decoder checks ok() once at its end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint32_t u32() { return get<uint32_t>(); }
  uint64_t u64() { return get<uint64_t>(); }
  float f32() { return get<float>(); }
  // Copies `size` bytes; false (and ok() false) when they are not all there.
  bool raw(void* out, size_t size);
  bool image(Image& img);
  // Bytes not read yet; a count read from the data larger than this cannot be right.
  size_t left() const { return ok_ ? static_cast<size_t>(end_ - p_) : 0; }
  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && p_ == end_; }
  void fail() { ok_ = false; }

 private:
  template <class T>
  T get() {
    T v{};
    raw(&v, sizeof v);
    return v;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// Contract: one file per entry name in the directory. An entry holds a key and a checksum of its
// payload; load() returns it only when the file is a regular file (opened without blocking: a
// FIFO is a miss, not a hang), whole, of this format version, of this key, no larger than
// kMaxEntryBytes and exactly the size its header claims, and its checksum matches; anything else
// is a miss (a broken file is simply made again). What a payload decodes to is the caller's to
// check. store() writes a new temporary file in the same directory (O_CREAT|O_EXCL|O_NOFOLLOW,
// mode 0600: a name already taken, or a planted link, is never written through) and renames it
// over the entry, so a reader never sees half a file; the directory is made (mode 0700) when
// missing. None of the three throws (out of memory is a miss or a failed store). Safe to use
// from several threads for different names. An empty directory disables the cache: loads miss,
// stores fail.
class AssetCache {
 public:
  static constexpr uint32_t kFormatVersion = 1;
  // Largest payload kept or read: far above the largest entry (the pictures, a few MB).
  static constexpr uint64_t kMaxEntryBytes = 64ull * 1024 * 1024;

  AssetCache() = default;
  explicit AssetCache(std::string directory) : dir_(std::move(directory)) {}
  // $XDG_CACHE_HOME/cubetrio, else $HOME/.cache/cubetrio, else "" (no cache).
  static std::string defaultDirectory();

  bool enabled() const { return !dir_.empty(); }
  std::string path(std::string_view name) const;

  // True when the entry's header names this key (a quick look: the payload is checked by load()).
  bool has(std::string_view name, uint64_t key) const;
  bool load(std::string_view name, uint64_t key, std::vector<uint8_t>& payload) const;
  bool store(std::string_view name, uint64_t key, const std::vector<uint8_t>& payload) const;

 private:
  std::string dir_;
};

}  // namespace eng
