// The saved store's map, its kinds and defaults, and its flat snapshots.
#include "engine/store/saved_store.h"

#include <cassert>

#include "engine/store/store_format.h"

namespace eng {

int32_t SavedStore::getInt(std::string_view key) const {
  auto it = map_.find(key);
  return (it != map_.end() && it->second.isInt) ? it->second.intValue : 0;
}

std::string SavedStore::getString(std::string_view key) const {
  auto it = map_.find(key);
  return (it != map_.end() && !it->second.isInt) ? it->second.stringValue : std::string();
}

bool SavedStore::has(std::string_view key) const {
  return map_.find(key) != map_.end();
}

SavedStore::Value* SavedStore::slotFor(std::string_view key) {
  auto it = map_.find(key);
  if (it != map_.end()) return &it->second;
  // A store the loader would refuse is never built: such writes are dropped here rather than
  // making every later save unloadable.
  // The limit is on the key as the file writes it: an ill-formed byte takes three bytes there.
  if (replacedUtf8Size(key) > StoreLimits::kMaxKeyBytes || map_.size() >= StoreLimits::kMaxKeys) {
    return nullptr;
  }
  dirty_ = true;
  snapshotBytes_ += entryOverhead(key.size());
  return &map_.emplace(std::string(key), Value{}).first->second;
}

void SavedStore::setInt(std::string_view key, int32_t value) {
  Value* slot = slotFor(key);
  if (slot == nullptr) return;
  // A new slot starts as int 0 and slotFor has already marked the store dirty.
  if (slot->isInt && slot->intValue == value) return;
  dirty_ = true;
  slot->isInt = true;
  slot->intValue = value;
  snapshotBytes_ -= slot->stringValue.size();
  if (!slot->stringValue.empty()) std::string().swap(slot->stringValue);
}

void SavedStore::setString(std::string_view key, std::string_view value) {
  Value* slot = slotFor(key);
  if (slot == nullptr) return;
  // Ill-formed bytes are replaced now, as the file would replace them, so that the limit holds
  // for what is written and a value reads the same before and after a restart.
  std::string replaced;
  if (replacedUtf8Size(value) != value.size()) {
    replaced = replaceIllFormedUtf8(value);
    value = replaced;
  }
  value = cutUtf8(value, StoreLimits::kMaxStringBytes);
  if (slot->isInt || slot->stringValue != value) {
    dirty_ = true;
    slot->isInt = false;
    slot->intValue = 0;
    snapshotBytes_ = snapshotBytes_ - slot->stringValue.size() + value.size();
    slot->stringValue.assign(value.data(), value.size());
  }
}

void SavedStore::clear() {
  if (!map_.empty()) dirty_ = true;
  map_.clear();
  snapshotBytes_ = 0;
}

std::string SavedStore::toJson() const {
  std::string out;
  appendStoreJson(out, *this);
  return out;
}

void SavedStore::snapshotInto(StoreSnapshot& out) const {
  // Sized at once and filled through a raw pointer: one growth check instead of five per entry.
  std::string& b = out.bytes_;
  b.resize(snapshotBytes_);
  char* p = b.data();
  const auto put = [&p](const void* data, size_t size) {
    std::memcpy(p, data, size);
    p += size;
  };
  for (const auto& [key, value] : map_) {
    const auto keyLen = static_cast<uint32_t>(key.size());
    put(&keyLen, 4);
    put(key.data(), key.size());
    *p++ = static_cast<char>(value.isInt ? 1 : 0);
    if (value.isInt) {
      put(&value.intValue, 4);
    } else {
      const auto len = static_cast<uint32_t>(value.stringValue.size());
      put(&len, 4);
      put(value.stringValue.data(), value.stringValue.size());
    }
  }
  out.count_ = map_.size();
  assert(p == b.data() + b.size());
}

}  // namespace eng
