// The on-disk asset cache: entries come back whole or not at all, and a cached start looks the same.
#include "engine/render/asset_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/render/font_atlas.h"
#include "support.h"

namespace {

std::string freshDir(const std::string& name) {
  std::string d = e2e::outputPath(name);
  std::system(("rm -rf '" + d + "'").c_str());
  return d;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

TEST(AssetCache, AnEntryComesBackOnlyWholeAndUnderItsOwnKey) {
  const std::string dir = freshDir("cache-entries") + "/nested/cubetrio";
  eng::AssetCache cache(dir);
  std::vector<uint8_t> payload(10000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31 + 7);
  const std::string file = cache.path("entry.bin");

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;  // applied to the file's bytes
    uint64_t key;
    bool hit;
  };
  const Case cases[] = {
      {"as written", [](std::vector<uint8_t>&) {}, 42, true},
      {"another key", [](std::vector<uint8_t>&) {}, 43, false},
      {"one payload byte flipped", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 1; }, 42, false},
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, 42, false},
      {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(20); }, 42, false},
      {"bytes after the end", [](std::vector<uint8_t>& b) { b.push_back(0); }, 42, false},
      {"another format version", [](std::vector<uint8_t>& b) { b[4] ^= 0x80; }, 42, false},
      {"not an entry at all", [](std::vector<uint8_t>& b) { b.assign(100, 'x'); }, 42, false},
      {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }, 42, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cache.store("entry.bin", 42, payload));
    std::vector<uint8_t> bytes = fileBytes(file);
    c.damage(bytes);
    writeBytes(file, bytes);
    std::vector<uint8_t> got{1, 2, 3};
    EXPECT_EQ(cache.load("entry.bin", c.key, got), c.hit);
    EXPECT_EQ(got, c.hit ? payload : std::vector<uint8_t>{});
  }
  EXPECT_FALSE(cache.load("never-written.bin", 42, payload));
  EXPECT_FALSE(cache.has("never-written.bin", 42));

  // Written by rename: no temporary file is left, and only the player may read the cache.
  ASSERT_TRUE(cache.store("entry.bin", 42, payload));
  EXPECT_TRUE(cache.has("entry.bin", 42));
  EXPECT_FALSE(cache.has("entry.bin", 41));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string listing;
  FILE* ls = popen(("ls -A '" + dir + "'").c_str(), "r");
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, ls)) listing.append(buf, n);
  pclose(ls);
  EXPECT_EQ(listing, "entry.bin\n");
}

TEST(AssetCache, WithoutADirectoryNothingIsKept) {
  eng::AssetCache off;
  std::vector<uint8_t> p{1, 2, 3};
  EXPECT_FALSE(off.store("x.bin", 1, p));
  EXPECT_FALSE(off.load("x.bin", 1, p));
  // A directory that cannot be made (under a file) fails the store, not the game.
  const std::string blocker = freshDir("cache-blocker");
  std::ofstream(blocker) << "a file";
  EXPECT_FALSE(eng::AssetCache(blocker + "/sub").store("x.bin", 1, p));
}

TEST(AssetCache, AFontAtlasReadBackLaysOutTheSameText) {
  const eng::FontAtlas& font = e2e::latinFont();
  std::vector<uint8_t> bytes;
  font.serialize(bytes);
  eng::FontAtlas back;
  ASSERT_TRUE(back.deserialize(bytes.data(), bytes.size()));
  EXPECT_EQ(back.width(), font.width());
  EXPECT_EQ(back.pixels(), font.pixels());
  EXPECT_EQ(back.sdfPixelRange(), font.sdfPixelRange());
  EXPECT_EQ(back.kerning('A', 'V'), font.kerning('A', 'V'));
  std::vector<eng::TextQuad> a, b;
  eng::TextSize sa = eng::layoutText(font, std::string_view("AVery Tidy\nLabel 42"), a);
  eng::TextSize sb = eng::layoutText(back, std::string_view("AVery Tidy\nLabel 42"), b);
  EXPECT_EQ(sa.width, sb.width);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].u0, b[i].u0) << i;
  // Any cut leaves the atlas empty rather than half read.
  for (size_t cut : {size_t(0), size_t(7), bytes.size() / 2, bytes.size() - 1}) {
    eng::FontAtlas partial;
    EXPECT_FALSE(partial.deserialize(bytes.data(), cut)) << cut;
    EXPECT_TRUE(partial.empty()) << cut;
  }
}

// The real game: the first start fills the cache, the second draws from it the same picture, and a
// broken entry is made again without the player noticing.
TEST(AssetCache, ACachedStartDrawsTheSameFrame) {
  const std::string home = freshDir("cache-home");
  const std::string dir = home + "/cubetrio";
  auto shoot = [&](const std::string& name) {
    std::string shot = e2e::outputPath(name), save = e2e::outputPath("cache-save.json");
    std::remove(save.c_str());
    std::string cmd = "XDG_CACHE_HOME='" + home + "' " + CUBETRIO_BINARY + " --store " + save +
                      " --seed 3 --scene MainMenu --set Language=1 --frames 90 --screenshot " + shot +
                      " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return e2e::readPng(shot);
  };
  eng::Image cold = shoot("cache-cold.png");
  ASSERT_FALSE(cold.empty());
  for (const char* entry : {"font-latin.bin", "font-japanese.bin", "pictures.bin"}) {
    struct stat st {};
    EXPECT_EQ(stat((dir + "/" + entry).c_str(), &st), 0) << entry;
  }
  eng::Image warm = shoot("cache-warm.png");
  EXPECT_EQ(warm.rgba, cold.rgba);

  std::vector<uint8_t> pictures = fileBytes(dir + "/pictures.bin");
  ASSERT_GT(pictures.size(), 1000u);
  pictures[pictures.size() - 100] ^= 0xFF;
  writeBytes(dir + "/pictures.bin", pictures);
  eng::Image mended = shoot("cache-mended.png");
  EXPECT_EQ(mended.rgba, cold.rgba);
  EXPECT_NE(fileBytes(dir + "/pictures.bin"), pictures);  // made again and kept
}

}  // namespace
