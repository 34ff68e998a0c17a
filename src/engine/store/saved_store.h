// The saved store: named 32-bit integers and strings kept between runs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class SavedStore {
 public:
  int32_t getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.i : 0;
  }
  void setInt(std::string_view key, int32_t value) {
    auto& v = values_[std::string(key)];
    v.isInt = true;
    v.i = value;
    v.s.clear();
    dirty_ = true;
  }
  std::string getString(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.s : std::string();
  }
  void setString(std::string_view key, std::string_view value) {
    auto& v = values_[std::string(key)];
    v.isInt = false;
    v.i = 0;
    v.s = value;
    dirty_ = true;
  }
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }
  size_t size() const { return values_.size(); }
  void clear() { values_.clear(); dirty_ = true; }
  std::string toJson() const;
  template <class F>
  void forEach(F&& fn) const {
    for (auto& [k, v] : values_) fn(k, v.isInt, v.i, v.s);
  }

 private:
  struct Value {
    bool isInt = true;
    int32_t i = 0;
    std::string s;
  };
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace eng
