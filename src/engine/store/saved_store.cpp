// The saved store's map, its kinds and defaults, and its flat snapshots.
#include "engine/store/saved_store.h"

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

bool SavedStore::has(std::string_view key) const { return map_.find(key) != map_.end(); }

SavedStore::Value* SavedStore::slotFor(std::string_view key) {
  auto it = map_.find(key);
  if (it != map_.end()) return &it->second;
  // A store the loader would refuse is never built: such writes are dropped here rather than
  // making every later save unloadable.
  if (key.size() > StoreLimits::kMaxKeyBytes || map_.size() >= StoreLimits::kMaxKeys) {
    return nullptr;
  }
  dirty_ = true;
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
  if (!slot->stringValue.empty()) std::string().swap(slot->stringValue);
}

void SavedStore::setString(std::string_view key, std::string_view value) {
  Value* slot = slotFor(key);
  if (slot == nullptr) return;
  value = cutUtf8(value, StoreLimits::kMaxStringBytes);
  if (slot->isInt || slot->stringValue != value) {
    dirty_ = true;
    slot->isInt = false;
    slot->intValue = 0;
    slot->stringValue.assign(value.data(), value.size());
  }
}

void SavedStore::clear() {
  if (!map_.empty()) dirty_ = true;
  map_.clear();
}

std::string SavedStore::toJson() const {
  std::string out;
  appendStoreJson(out, *this);
  return out;
}

void SavedStore::snapshotInto(StoreSnapshot& out) const {
  std::string& b = out.bytes_;
  b.clear();
  for (const auto& [key, value] : map_) {
    const auto keyLen = static_cast<uint32_t>(key.size());
    b.append(reinterpret_cast<const char*>(&keyLen), 4);
    b.append(key);
    b += static_cast<char>(value.isInt ? 1 : 0);
    if (value.isInt) {
      b.append(reinterpret_cast<const char*>(&value.intValue), 4);
    } else {
      const auto len = static_cast<uint32_t>(value.stringValue.size());
      b.append(reinterpret_cast<const char*>(&len), 4);
      b.append(value.stringValue);
    }
  }
  out.count_ = map_.size();
}

}  // namespace eng
