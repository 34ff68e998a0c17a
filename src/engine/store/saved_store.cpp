// JSON form of the saved store for dumps.
#include "engine/store/saved_store.h"

#include <nlohmann/json.hpp>

namespace eng {

std::string SavedStore::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) {
    if (v.isInt)
      j[k] = v.i;
    else
      j[k] = v.s;
  }
  return j.dump(1);
}

}  // namespace eng
