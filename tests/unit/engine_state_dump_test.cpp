// Tests of the state dump that scripted runs and bug reports read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/state_dump.h"
#include "engine_probe.h"

namespace {

using nlohmann::json;

class StateDump : public ::testing::Test {
 protected:
  StateDump() {
    e.addScene("Game", [](eng::Engine& en) {
      probe::addCamera(en);
      auto& main = en.create("MainObject").at(0, 0, -5).turned(0, 90, 0).scaled(2);
      auto& tile = en.create("Tile7", &main).at(1, 0, 0);
      tile.add<probe::FrameCounter>();
      auto& score = en.create("ScoreText").at(0, 1, -5).scaled(-0.1f, 0.1f, 0.1f);
      score.label = eng::TextLabel{"Score: 100"};
      score.setVisible(false);
      en.create("Panel").at(0, 0, 30);
      en.create("Off").setActive(false);
      en.create("OffChild", en.find("Off"));
    });
    e.registerStatic("GameLoop.gameState", [] { return json("GAMEPLAY").dump(); });
    e.registerStatic("Slot.slots", [] { return json::array({0, 7, 0}).dump(); });
    e.registerStatic("Broken.value", [] { return std::string("{not json"); });
    e.openScene("Game");
    e.applyPendingSceneLoad();
    for (int i = 0; i < 3; ++i) e.frame(0.5f);
    dump = json::parse(eng::dumpState(e), nullptr, false);
  }
  const json* object(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  eng::Engine e;
  json dump;
};

TEST_F(StateDump, TopLevelFields) {
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["frame"], 3);
  EXPECT_FLOAT_EQ(dump["sceneTime"].get<float>(), 1.5f);
  EXPECT_EQ(dump["scene"], "Game");
  ASSERT_TRUE(dump["objects"].is_array());
  ASSERT_TRUE(dump["statics"].is_object());
}

TEST_F(StateDump, ObjectsCarryTheirState) {
  const json* tile = object("Tile7");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ((*tile)["path"], "MainObject/Tile7");
  EXPECT_EQ((*tile)["active"], true);
  EXPECT_EQ((*tile)["visible"], true);
  // World position: the parent turned 90 about y and scaled 2 puts local (1, 0, 0) at (0, 0, -7).
  auto pos = (*tile)["position"].get<std::vector<float>>();
  ASSERT_EQ(pos.size(), 3u);
  EXPECT_NEAR(pos[0], 0, 1e-5f);
  EXPECT_NEAR(pos[1], 0, 1e-5f);
  EXPECT_NEAR(pos[2], -7, 1e-5f);
  auto rot = (*tile)["rotation"].get<std::vector<float>>();
  ASSERT_EQ(rot.size(), 4u);
  EXPECT_NEAR(std::fabs(rot[1]), std::sqrt(0.5f), 1e-5f);
  EXPECT_EQ((*tile)["scale"].get<std::vector<float>>(), (std::vector<float>{1, 1, 1}));
  auto screen = (*tile)["screen"].get<std::vector<float>>();
  ASSERT_EQ(screen.size(), 2u);
  EXPECT_NEAR(screen[0], 640, 1e-2f);
  EXPECT_NEAR(screen[1], 360, 1e-2f);
  EXPECT_EQ((*tile)["behaviours"], json::array({"FrameCounter"}));
  EXPECT_FALSE(tile->contains("text"));

  const json* score = object("ScoreText");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ((*score)["text"], "Score: 100");
  EXPECT_EQ((*score)["visible"], false);
  EXPECT_EQ((*score)["scale"].get<std::vector<float>>(), (std::vector<float>{-0.1f, 0.1f, 0.1f}));
  EXPECT_EQ((*score)["behaviours"], json::array());

  const json* panel = object("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE((*panel)["screen"].is_null()) << "depth 30 is behind the camera";
}

TEST_F(StateDump, OnlyActiveObjectsAreListed) {
  EXPECT_EQ(object("Off"), nullptr);
  EXPECT_EQ(object("OffChild"), nullptr);
  EXPECT_NE(object("Main Camera"), nullptr);
  std::vector<eng::SceneObject*> active;
  e.activeObjects(active);
  EXPECT_EQ(dump["objects"].size(), active.size());
}

TEST_F(StateDump, StaticsAreJsonValuesAndBadOnesReadNull) {
  EXPECT_EQ(dump["statics"]["GameLoop.gameState"], "GAMEPLAY");
  EXPECT_EQ(dump["statics"]["Slot.slots"], json::array({0, 7, 0}));
  ASSERT_TRUE(dump["statics"].contains("Broken.value"));
  EXPECT_TRUE(dump["statics"]["Broken.value"].is_null());
  // Registering a name again replaces its reader.
  e.registerStatic("GameLoop.gameState", [] { return json("GAMEPAUSED").dump(); });
  json again = json::parse(eng::dumpState(e));
  EXPECT_EQ(again["statics"]["GameLoop.gameState"], "GAMEPAUSED");
  EXPECT_EQ(again["statics"].size(), 3u);
}

TEST_F(StateDump, TextWithQuotesAndUnicodeStaysValidJson) {
  e.find("ScoreText")->label->text = "say \"hi\"\n\xE3\x80\x80\xE2\x80\xA6";
  e.find("ScoreText")->setName("Odd \"name\"");
  json again = json::parse(eng::dumpState(e), nullptr, false);
  ASSERT_FALSE(again.is_discarded());
  bool found = false;
  for (const auto& o : again["objects"])
    if (o["name"] == "Odd \"name\"") {
      found = true;
      EXPECT_EQ(o["text"], "say \"hi\"\n\xE3\x80\x80\xE2\x80\xA6");
    }
  EXPECT_TRUE(found);
}

TEST(StoreDump, IsOneFlatObject) {
  eng::Engine e;
  e.store().setInt("Level", 12);
  e.store().setString("Scene", "Game");
  json j = json::parse(eng::dumpStore(e));
  EXPECT_EQ(j, (json{{"Level", 12}, {"Scene", "Game"}}));
}

}  // namespace
