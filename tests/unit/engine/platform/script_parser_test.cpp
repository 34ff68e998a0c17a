// Tests of input scripts: which lines parse to which events, which are refused with their line
// number, and how the player turns them into frames of input.
#include <gtest/gtest.h>

#include "engine/platform/script.h"
#include "tests/support/engine_probe.h"

namespace {

using eng::ScriptEvent;
using Kind = eng::ScriptEvent::Kind;

TEST(ScriptParser, GoodLines) {
  struct Case {
    const char* line;
    Kind kind;
    int frame;
    void (*check)(const ScriptEvent&);
  } cases[] = {
      {"12 tap 640 360", Kind::Tap, 12,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.position, (eng::Vec2{640, 360}));
       }},
      {"3 tap 0.5 -2", Kind::Tap, 3,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.position, (eng::Vec2{0.5f, -2}));
       }},
      {"12 touch 0 began 600 300", Kind::Touch, 12,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.id, 0);
         EXPECT_EQ(e.phase, eng::TouchPhase::Began);
         EXPECT_EQ(e.position, (eng::Vec2{600, 300}));
       }},
      {"13 touch 1 moved 700 300", Kind::Touch, 13,
       [](const ScriptEvent& e) { EXPECT_EQ(e.phase, eng::TouchPhase::Moved); }},
      {"13 touch 1 stationary 700 300", Kind::Touch, 13,
       [](const ScriptEvent& e) { EXPECT_EQ(e.phase, eng::TouchPhase::Stationary); }},
      {"14 touch 0 ended 700 300", Kind::Touch, 14,
       [](const ScriptEvent& e) { EXPECT_EQ(e.phase, eng::TouchPhase::Ended); }},
      {"14 touch 2 canceled 1 1", Kind::Touch, 14,
       [](const ScriptEvent& e) { EXPECT_EQ(e.phase, eng::TouchPhase::Canceled); }},
      {"20 key escape down", Kind::Key, 20,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.key, eng::Key::Escape);
         EXPECT_TRUE(e.down);
       }},
      {"21 key left up", Kind::Key, 21,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.key, eng::Key::Left);
         EXPECT_FALSE(e.down);
       }},
      {"30 tap-object ContinueButton", Kind::TapObject, 30,
       [](const ScriptEvent& e) { EXPECT_EQ(e.text, "ContinueButton"); }},
      {"30 tap-object AllCubes/Tile7", Kind::TapObject, 30,
       [](const ScriptEvent& e) { EXPECT_EQ(e.text, "AllCubes/Tile7"); }},
      {"35 tap-text New Game", Kind::TapText, 35,
       [](const ScriptEvent& e) { EXPECT_EQ(e.text, "New Game"); }},
      {"35 tap-text   Two\\nLines  ", Kind::TapText, 35,
       [](const ScriptEvent& e) { EXPECT_EQ(e.text, "Two\nLines"); }},
      {"35 tap-text \xE3\x81\x82\xE3\x80\x80\xE3\x81\x84", Kind::TapText, 35,
       [](const ScriptEvent& e) { EXPECT_EQ(e.text, "\xE3\x81\x82\xE3\x80\x80\xE3\x81\x84"); }},
      {"40 pinch 1.2", Kind::Pinch, 40, [](const ScriptEvent& e) { EXPECT_FLOAT_EQ(e.factor, 1.2f); }},
      {"41 pinch 0.5", Kind::Pinch, 41, [](const ScriptEvent& e) { EXPECT_FLOAT_EQ(e.factor, 0.5f); }},
      {"50 focus lost", Kind::Focus, 50, [](const ScriptEvent& e) { EXPECT_TRUE(e.down); }},
      {"51 focus gained", Kind::Focus, 51, [](const ScriptEvent& e) { EXPECT_FALSE(e.down); }},
      {"60 resize 800 600", Kind::Resize, 60,
       [](const ScriptEvent& e) {
         EXPECT_EQ(e.width, 800);
         EXPECT_EQ(e.height, 600);
       }},
      {"  7\ttap 1 2\r", Kind::Tap, 7, [](const ScriptEvent&) {}},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> out;
    std::string error;
    ASSERT_TRUE(eng::parseScript(c.line, out, error)) << c.line << ": " << error;
    ASSERT_EQ(out.size(), 1u) << c.line;
    EXPECT_EQ(out[0].kind, c.kind) << c.line;
    EXPECT_EQ(out[0].frame, c.frame) << c.line;
    EXPECT_EQ(out[0].line, 1) << c.line;
    c.check(out[0]);
  }
}

TEST(ScriptParser, BadLinesNameTheirLineNumber) {
  const char* bad[] = {
      "x tap 1 2",
      "-3 tap 1 2",
      "12",
      "12 jump 1 2",
      "12 tap 1",
      "12 tap 1 2 3",
      "12 tap one 2",
      "12 tap 1 nan",
      "12 tap 1e40 2",
      "12 touch 0 pressed 1 2",
      "12 touch -1 began 1 2",
      "12 touch 0 began 1",
      "12 touch 0 began 1 2 3",
      "12 key space down",
      "12 key escape sideways",
      "12 key escape down now",
      "12 key escape",
      "12 tap-object",
      "12 tap-text   ",
      "12 pinch",
      "12 pinch 0",
      "12 pinch -1",
      "12 pinch 1.2 3",
      "12 focus maybe",
      "12 focus lost now",
      "12 resize 0 10",
      "12 resize 800",
      "12 resize 800 600 1",
  };
  for (const char* line : bad) {
    const std::string script = "# a comment\n\n1 tap 5 5\n" + std::string(line) + "\n9 tap 1 1\n";
    std::vector<ScriptEvent> out;
    std::string error;
    EXPECT_FALSE(eng::parseScript(script, out, error)) << line;
    EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << line << " gave: " << error;
  }
}

TEST(ScriptParser, EventsAreOrderedByFrameKeepingTheirWrittenOrder) {
  std::vector<ScriptEvent> out;
  std::string error;
  ASSERT_TRUE(eng::parseScript("5 key up down\n2 tap 1 1\n5 key down down\n# x\n2 pinch 2\n", out, error));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, Kind::Tap);
  EXPECT_EQ(out[1].kind, Kind::Pinch);
  EXPECT_EQ(out[2].key, eng::Key::Up);
  EXPECT_EQ(out[3].key, eng::Key::Down);
  EXPECT_EQ(out[3].line, 3);
  EXPECT_TRUE(eng::parseScript("", out, error));
}

class ScriptPlayback : public ::testing::Test {
 protected:
  ScriptPlayback() {
    probe::addCamera(e);
    button = &e.create("ContinueButton").at(1, 0, -5).box();
    probe::addProbe(*button, log);
    auto& label = e.create("Caption").at(-1.5f, 1, -5).scaled(-0.2f, 0.2f, 0.2f).box();
    label.label = eng::TextLabel{"New Game"};
    probe::addProbe(label, log);
    auto& hidden = e.create("Hidden").at(0, -1, -5);
    hidden.label = eng::TextLabel{"Quit"};
    hidden.setVisible(false);
    e.create("Behind").at(0, 0, 30);
    e.create("Aside").at(400, 0, -5);
  }
  // Runs frames 1..n, returning false with the error when the script stops.
  bool play(const std::string& script, int n) {
    std::vector<ScriptEvent> events;
    if (!eng::parseScript(script, events, error)) return false;
    eng::ScriptPlayer player(std::move(events));
    for (int f = 1; f <= n; ++f) {
      if (!player.apply(e, f, error)) return false;
      e.frame(1.0f / 60);
      frames.push_back(log.lines.size());
      phases.push_back(e.input().touchCount() ? static_cast<int>(e.input().touch(0).phase) : -1);
    }
    return true;
  }
  probe::Log log;
  eng::Engine e;
  eng::SceneObject* button = nullptr;
  std::string error;
  std::vector<size_t> frames;
  std::vector<int> phases;
};

TEST_F(ScriptPlayback, TapPressesOnItsFrameAndReleasesTheNext) {
  auto p = e.worldToScreen(button->position());
  ASSERT_TRUE(play("3 tap " + std::to_string(p->x) + " " + std::to_string(p->y) + "\n", 6)) << error;
  EXPECT_EQ(phases, (std::vector<int>{-1, -1, static_cast<int>(eng::TouchPhase::Began),
                                      static_cast<int>(eng::TouchPhase::Ended), -1, -1}));
  EXPECT_EQ(log.count("ContinueButton:pressBegin"), 1);
  EXPECT_EQ(log.count("ContinueButton:pressEnd"), 1);
}

TEST_F(ScriptPlayback, TapsOnConsecutiveFramesAreTwoPresses) {
  ASSERT_TRUE(play("2 tap-object ContinueButton\n3 tap-object ContinueButton\n", 8)) << error;
  EXPECT_EQ(log.count("ContinueButton:pressBegin"), 2);
  EXPECT_EQ(log.count("ContinueButton:pressEnd"), 2);
}

TEST_F(ScriptPlayback, TapObjectAndTapTextGoThroughPicking) {
  ASSERT_TRUE(play("1 tap-object ContinueButton\n4 tap-text New Game\n", 6)) << error;
  EXPECT_EQ(log.count("ContinueButton:pressBegin"), 1);
  EXPECT_EQ(log.count("Caption:pressBegin"), 1);
  EXPECT_EQ(log.count("Caption:pressEnd"), 1);
}

TEST_F(ScriptPlayback, NothingInViewIsAnErrorNamingTheLine) {
  struct Case {
    const char* script;
    const char* fragment;
  } cases[] = {
      {"1 tap 1 1\n2 tap-object Nobody\n", "line 2: no object 'Nobody'"},
      {"2 tap-object Behind\n", "line 1: no object 'Behind'"},
      {"2 tap-object Aside\n", "line 1: no object 'Aside'"},
      {"# c\n2 tap-text Quit\n", "line 2: no label reading 'Quit'"},
      {"2 tap-text Nothing here\n", "line 1: no label reading 'Nothing here'"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(play(c.script, 3)) << c.script;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.script << " gave: " << error;
  }
  button->setActive(false);
  EXPECT_FALSE(play("1 tap-object ContinueButton\n", 2)) << "inactive objects are not in view";
}

TEST_F(ScriptPlayback, KeysPinchFocusAndResize) {
  std::vector<ScriptEvent> events;
  ASSERT_TRUE(eng::parseScript(
      "1 key escape down\n2 pinch 1.5\n2 focus lost\n3 resize 640 480\n3 key escape up\n", events, error));
  eng::ScriptPlayer player(std::move(events));
  ASSERT_TRUE(player.apply(e, 1, error));
  e.frame(0.02f);
  EXPECT_TRUE(e.input().keyPressed(eng::Key::Escape));
  ASSERT_TRUE(player.apply(e, 2, error));
  e.frame(0.02f);
  EXPECT_EQ(e.input().touchCount(), 2);
  EXPECT_TRUE(e.input().focusLost());
  EXPECT_TRUE(player.focusLost());
  EXPECT_TRUE(player.focusChanged());
  EXPECT_FALSE(player.focusChanged());
  ASSERT_TRUE(player.apply(e, 3, error));
  e.frame(0.02f);
  EXPECT_EQ(e.screen().width, 640);
  EXPECT_EQ(e.screen().height, 480);
  EXPECT_FALSE(e.input().keyDown(eng::Key::Escape));
  EXPECT_EQ(player.lastFrame(), 3);
  EXPECT_FALSE(player.recent().empty());
}

}  // namespace
