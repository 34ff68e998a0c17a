// Tests of the UTF-8 decoder and encoder: whole code points in, one replacement per ill-formed
// sequence, and the bytes after a bad sequence still decode.
#include "game/texts/utf8.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks cover decoding, a round of good and bad code points covers encoding, and
// three short inputs cover the byte-order mark test.
TEST(Utf8, DecodesWellFormedAndReplacesIllFormedSequences) {
  const struct {
    const char* what;
    std::string bytes;
    // U+FFFD marks each replacement. E3 81 yields one, as both bytes begin a possible character,
    // while ED A0 80 yields three because A0 cannot follow ED.
    std::u32string expected;
  } cases[] = {
      {"ascii", "abc", U"abc"},
      {"two, three and four bytes", "\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80", U"\u00E9\u3000\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"byte-order mark is a character here", "\xEF\xBB\xBFx", U"\uFEFFx"},
      {"stray continuation", "a\x80z", U"a\uFFFDz"},
      {"invalid lead bytes", "\xC0\xFF", U"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut short before ascii",
       "\xE3\x81"
       "a",
       U"\uFFFDa"},
      {"cut short at end", "a\xF0\x9F\x98", U"a\uFFFD"},
      {"embedded nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row, labelled by its text.
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

TEST(Utf8, EncodesAndNeverWritesIllFormedBytes) {
  EXPECT_EQ(encodeUtf8(U"a\u00E9\u3000\U0001F600"), "a\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80");
  const char32_t bad[] = {0xD800, 0x110000};
  // The length is passed because the array has no terminating zero. A surrogate and the value just
  // past U+10FFFF each become EF BF BD, which is U+FFFD.
  EXPECT_EQ(encodeUtf8(std::u32string_view(bad, 2)), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, BomTest) {
  EXPECT_TRUE(startsWithUtf8Bom("\xEF\xBB\xBF"));
  EXPECT_FALSE(startsWithUtf8Bom("\xEF\xBB"));
  EXPECT_FALSE(startsWithUtf8Bom("x\xEF\xBB\xBF"));
}

}  // namespace
