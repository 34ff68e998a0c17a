// The whole road in a real window: consent, language, menu, new game, help, level select, a cube
// picked in the Game scene, with a screenshot of every stop checked for what must show there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/script.h"
#include "engine/scene/engine.h"
#include "game/game.h"
#include "support.h"

namespace {

// Frame by frame as a player taps; each stop is where a screenshot is taken.
const char* kRoad =
    "2 tap-object IAccept\n"
    "5 tap-object ContinueButton\n"
    "9 tap-object Flag_UKUS\n"
    "16 tap-object NewGameButtonText\n"
    "20 tap-object NewGameYesButton\n"
    "24 tap-object DifficultyEasyButton\n"
    "32 tap-object ContinueButton\n"
    "40 tap-object StartGameButton\n";

struct Stop {
  const char* name;
  int frames;
  const char* scene;
};
const Stop kStops[] = {{"consent", 3, "Consent"},           {"main-menu", 15, "MainMenu"},
                       {"difficulty", 23, "MainMenu"},      {"help", 30, "Help"},
                       {"level-select", 38, "LevelSelect"}, {"game", 60, "Game"}};

int runGame(const std::string& args, std::string& output) {
  std::string cmd = std::string(CUBETRIO_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A screen point where a tap picks a cube of level 0 in its start pose, from the engine's own
// camera and picking.
bool cubePoint(eng::Vec2& out) {
  eng::Engine e;
  e.screen() = {1280, 720};
  game::registerGame(e);
  e.store().setString("Difficulty", "Easy");
  e.openScene("Game");
  e.applyPendingSceneLoad();
  for (int i = 0; i < 3; ++i) e.frame(1.0f / 60);
  eng::SceneObject* stack = e.find("MainObject");
  for (eng::SceneObject* c : stack->children()) {
    auto p = e.worldToScreen(c->position());
    if (p && e.pick(*p) == c) {
      out = *p;
      return true;
    }
  }
  return false;
}

// How many pixels of the picture differ clearly from its top-left corner's colour.
double coverage(const eng::Image& img) {
  eng::Rgba bg = img.pixel(2, 2);
  long n = 0;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      eng::Rgba p = img.pixel(x, y);
      n += std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 40;
    }
  return static_cast<double>(n) / ((img.width / 4) * (img.height / 4));
}

TEST(Road, FromConsentToACubePickedInTheGameScene) {
  eng::Vec2 cube;
  ASSERT_TRUE(cubePoint(cube));
  char tap[64];
  std::snprintf(tap, sizeof tap, "55 tap %.0f %.0f\n", cube.x, cube.y);
  std::string script = e2e::outputPath("road.txt");
  std::ofstream(script) << kRoad << tap;

  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.name);
    std::string shot = e2e::outputPath(std::string("road-") + stop.name + ".png");
    std::string dump = e2e::outputPath(std::string("road-") + stop.name + ".json");
    std::string save = e2e::outputPath("road-save.json");
    std::remove(save.c_str());
    std::remove((save + ".bak").c_str());
    std::string output;
    int code = runGame("--store " + save + " --seed 5 --input " + script + " --frames " +
                           std::to_string(stop.frames) + " --screenshot " + shot + " --dump-state " + dump,
                       output);
    ASSERT_EQ(code, 0) << output;
    std::ifstream in(dump);
    auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], stop.scene);
    eng::Image img = e2e::readPng(shot);
    ASSERT_EQ(img.width, 1280);
    // Every stop shows a good part of the screen drawn, never a blank frame.
    EXPECT_GT(coverage(img), 0.04) << shot;
    if (std::string(stop.name) == "game") {
      EXPECT_EQ(state["statics"]["GameLoop.nextSelectedTile"], 1) << "the tapped cube was not picked";
      EXPECT_EQ(state["statics"]["GameLoop.gameState"], "GAMEPLAY");
      // The stack stands where it is drawn: around the picked cube the picture is not background.
      eng::Rgba bg = img.pixel(2, 2);
      eng::Rgba at = img.pixel(static_cast<int>(cube.x), img.height - 1 - static_cast<int>(cube.y));
      EXPECT_GT(std::abs(at.r - bg.r) + std::abs(at.g - bg.g) + std::abs(at.b - bg.b), 40);
    }
  }
}

}  // namespace
