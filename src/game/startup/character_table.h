// Developer tool that lists each distinct character of a UTF-8 text file once, in order of first
// appearance, so that font atlases can be cut to exactly the characters a text uses.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CharacterTableResult {
  bool ok;
  std::string error;  // one line, empty when ok
  size_t distinct;    // characters written (0 when not ok)
};

class CharacterTable {
 public:
  // Most distinct characters one run collects.
  static constexpr size_t kCapacity = 16384;
  // Largest input read; anything larger, or not a regular file, is refused with its path.
  static constexpr size_t kMaxInputBytes = 16u * 1024 * 1024;

  // Reads inPath as UTF-8 (a leading byte-order mark is dropped, ill-formed bytes read as
  // U+FFFD) and writes outPath as UTF-8 without a byte-order mark: each distinct character
  // once, in order of first appearance, line breaks included, no separators. A missing input,
  // one that is not a regular file or larger than kMaxInputBytes, or more than kCapacity
  // distinct characters fails with a one-line error and leaves outPath
  // untouched. Each run starts from an empty table.
  static CharacterTableResult run(const std::string& inPath = "Latin_in.txt",
                                  const std::string& outPath = "out.txt");

  // Adds ch unless it is already in the table. Returns false, leaving the table as it was, when
  // ch is new and the table already holds kCapacity characters.
  bool CheckCharInTable(char32_t ch);

  // Writes table[0] to table[numChars - 1] to path as UTF-8. False when the file cannot be
  // written completely.
  bool WriteTableOut(const std::string& path) const;

  // Whole code points, so characters beyond U+FFFF are never split into surrogate halves.
  std::u32string table;
  size_t numChars = 0;

 private:
  std::vector<bool> seen_ = std::vector<bool>(0x110000, false);
};

// The distinct characters of a file's bytes, in order of first appearance (a leading
// byte-order mark is not a character). Collects at most CharacterTable::kCapacity; *tooMany
// (when given) tells whether more distinct characters followed.
std::u32string distinctCharacters(std::string_view utf8, bool* tooMany);

// `cubetrio --character-table [IN [OUT]]`: argv[0] is the program name, an argument
// "--character-table" is skipped, then up to two paths (default "Latin_in.txt" and "out.txt"
// in the working folder). Prints one line to stdout on success, one line to stderr on failure.
// Returns 0 on success, 1 when the tool fails, 2 on a malformed command line.
int characterTableMain(int argc, char** argv);
