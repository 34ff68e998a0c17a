// The saved store in memory: defaults, kinds, case-sensitive keys, dirty tracking and limits.
#include "engine/store/saved_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/store/store_format.h"

namespace eng {
namespace {

// The has, size and dirty checks come after the reads, so a getter that quietly inserted its
// default would fail here.
TEST(SavedStore, MissingKeysReadAsDefaults) {
  SavedStore s;
  EXPECT_EQ(s.getInt("Language"), 0);
  EXPECT_EQ(s.getString("Difficulty"), "");
  EXPECT_FALSE(s.has("Version"));
  EXPECT_EQ(s.size(), 0u);
  EXPECT_FALSE(s.dirty());
}

// Writing a key in the other kind replaces value and kind; reading the other kind gives its
// default.
struct KindCase {
  // The write member is a plain function pointer, so the lambdas in the table cannot capture
  // anything. The expected values serve both the getters and the forEach callback.
  const char* name;
  void (*write)(SavedStore&);
  bool isInt;
  int32_t expectInt;
  const char* expectString;
};

// A read in the other kind never converts: after setString("K", "7") getInt gives 0, not 7. The
// zero and empty rows show that a value equal to the default still makes an entry of its own kind.
const KindCase kKindCases[] = {
    {"int", [](SavedStore& s) { s.setInt("K", 7); }, true, 7, ""},
    {"string", [](SavedStore& s) { s.setString("K", "Easy"); }, false, 0, "Easy"},
    {"int then string",
     [](SavedStore& s) {
       s.setInt("K", 7);
       s.setString("K", "7");
     },
     false, 0, "7"},
    {"string then int",
     [](SavedStore& s) {
       s.setString("K", "Hard");
       s.setInt("K", -3);
     },
     true, -3, ""},
    {"int zero", [](SavedStore& s) { s.setInt("K", 0); }, true, 0, ""},
    {"empty string", [](SavedStore& s) { s.setString("K", ""); }, false, 0, ""},
    {"min", [](SavedStore& s) { s.setInt("K", INT32_MIN); }, true, INT32_MIN, ""},
    {"max", [](SavedStore& s) { s.setInt("K", INT32_MAX); }, true, INT32_MAX, ""},
};

TEST(SavedStore, OneKindAtATime) {
  for (const KindCase& c : kKindCases) {
    SCOPED_TRACE(c.name);
    SavedStore s;
    c.write(s);
    EXPECT_TRUE(s.has("K"));
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.getInt("K"), c.expectInt);
    EXPECT_EQ(s.getString("K"), c.expectString);
    int seen = 0;
    s.forEach([&](std::string_view key, bool isInt, int32_t i, std::string_view str) {
      ++seen;
      EXPECT_EQ(key, "K");
      EXPECT_EQ(isInt, c.isInt);
      // The integer argument is compared only for an int entry, so the test sets no rule for what
      // a string entry passes there.
      EXPECT_EQ(isInt ? i : 0, c.expectInt);
      EXPECT_EQ(str, isInt ? "" : c.expectString);
    });
    // Without this count the checks in the callback would pass unnoticed if forEach never called
    // it.
    EXPECT_EQ(seen, 1);
  }
}

TEST(SavedStore, KeysAreCaseSensitive) {
  SavedStore s;
  s.setInt("PRIVACY", 1);
  s.setString("Scene", "Game");
  // The variant with a trailing space shows that keys are not trimmed either.
  for (const char* other : {"privacy", "Privacy", "PRIVACY ", "scene", "SCENE"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(s.has(other));
    EXPECT_EQ(s.getInt(other), 0);
    EXPECT_EQ(s.getString(other), "");
  }
  s.setInt("privacy", 2);
  EXPECT_EQ(s.getInt("PRIVACY"), 1);
  EXPECT_EQ(s.getInt("privacy"), 2);
  EXPECT_EQ(s.size(), 3u);
}

TEST(SavedStore, DirtyOnlyWhenSomethingChanges) {
  SavedStore s;
  s.setInt("Music", 1);
  EXPECT_TRUE(s.dirty());
  s.clearDirty();
  s.setInt("Music", 1);
  s.setString("Difficulty", "");
  EXPECT_TRUE(s.dirty()) << "a new key is a change even with a default value";
  s.clearDirty();
  // The key now exists as an empty string, so the same call that made the store dirty above
  // changes nothing.
  s.setString("Difficulty", "");
  EXPECT_FALSE(s.dirty());
  s.setInt("Difficulty", 0);
  EXPECT_TRUE(s.dirty()) << "a change of kind is a change";
  s.clearDirty();
  s.clear();
  EXPECT_TRUE(s.dirty());
  EXPECT_EQ(s.size(), 0u);
  EXPECT_FALSE(s.has("Music"));
}

TEST(SavedStore, LimitsKeepTheStoreLoadable) {
  SavedStore s;
  // One byte over the limit is enough for both setters to drop the write; a key of exactly the
  // limit, below, is kept.
  const std::string longKey(StoreLimits::kMaxKeyBytes + 1, 'k');
  s.setInt(longKey, 1);
  s.setString(longKey, "x");
  EXPECT_FALSE(s.has(longKey));
  s.setInt(std::string(StoreLimits::kMaxKeyBytes, 'k'), 1);
  EXPECT_EQ(s.getInt(std::string(StoreLimits::kMaxKeyBytes, 'k')), 1);

  // A long string is cut before a three-byte character that would straddle the limit.
  std::string text(StoreLimits::kMaxStringBytes - 1, 'a');
  // The hex escape ends at the t only because t is not a hex digit; a tail starting with a to f
  // would be read as part of the escape.
  text += "\xE3\x80\x80tail";  // U+3000
  s.setString("Name", text);
  // One byte of room is left and U+3000 needs three, so the whole character goes and the result
  // ends one byte short of the limit.
  EXPECT_EQ(s.getString("Name"), std::string(StoreLimits::kMaxStringBytes - 1, 'a'));

  SavedStore full;
  // Keys K0 up to kMaxKeys - 1 fill the store exactly, so the next new key is the first to be
  // refused.
  for (size_t i = 0; i < StoreLimits::kMaxKeys; ++i)
    full.setInt(std::string("K").append(std::to_string(i)), 1);
  full.setInt("OneTooMany", 1);
  EXPECT_FALSE(full.has("OneTooMany"));
  full.setInt("K0", 5);
  EXPECT_EQ(full.getInt("K0"), 5) << "existing keys stay writable at the cap";
}

TEST(SavedStore, JsonIsSortedFlatAndEscaped) {
  SavedStore s;
  s.setInt("b", -1);
  s.setString("a", "say \"hi\"\n\\ \x01");
  s.setInt("B", 2);
  EXPECT_EQ(s.toJson(), "{\n  \"B\": 2,\n  \"a\": \"say \\\"hi\\\"\\n\\\\ \\u0001\",\n  \"b\": -1\n}\n");
  EXPECT_EQ(SavedStore().toJson(), "{}\n");
}

TEST(SavedStore, SnapshotHoldsEveryEntryInOrder) {
  SavedStore s;
  s.setString("Version", "1.0");
  s.setInt("HighScoreEasy", INT32_MIN);
  s.setString("Empty", "");
  // The explicit lengths 7 and 3 keep the embedded NULs; built from the bare literals, the strings
  // would end at "nul" and "a".
  s.setString(std::string("nul\0key", 7), std::string("a\0b", 3));
  StoreSnapshot snap;
  s.snapshotInto(snap);
  std::string fromStore, fromSnap;
  appendStoreJson(fromStore, s);
  appendStoreJson(fromSnap, snap);
  EXPECT_EQ(snap.size(), s.size());
  EXPECT_EQ(fromSnap, fromStore);
  // Reuse: a second snapshot of a smaller store holds only that store.
  SavedStore small;
  small.setInt("x", 1);
  // The snapshot still holds the four entries from above, so any left over would show up in the
  // JSON.
  small.snapshotInto(snap);
  std::string again;
  appendStoreJson(again, snap);
  EXPECT_EQ(again, "{\n  \"x\": 1\n}\n");
}

}  // namespace
}  // namespace eng
