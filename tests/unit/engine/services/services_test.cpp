// Tests of the services behaviours lean on: routines across frames, links, quit and the log.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_probe.h"

namespace {

TEST(Routines, RunOncePerFrameUntilDone) {
  eng::Engine e;
  int steps = 0;
  e.services().routines().start(nullptr, [&] { return ++steps == 3; });
  for (int i = 0; i < 5; ++i) e.frame(0.02f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(e.services().routines().count(), 0u);
}

TEST(Routines, ARoutineMayStartAnotherWhichWaitsForTheNextFrame) {
  eng::Engine e;
  std::vector<std::string> ran;
  // Enough routines that starting one more makes the list grow while a routine runs.
  for (int i = 0; i < 7; ++i) e.services().routines().start(nullptr, [] { return false; });
  // A small routine, kept inside the std::function itself: the list growing moves it.
  e.services().routines().start(nullptr, [&] {
    e.services().routines().start(nullptr, [&] {
      ran.push_back("child");
      return true;
    });
    ran.push_back("parent");  // still reading its own captures after the start
    return true;
  });
  e.frame(0.02f);
  EXPECT_EQ(ran, (std::vector<std::string>{"parent"}));
  e.frame(0.02f);
  EXPECT_EQ(ran.back(), "child");
  EXPECT_EQ(ran.size(), 2u);
}

TEST(Routines, StopWithTheirOwner) {
  probe::Log log;
  eng::Engine e;
  auto& owner = e.create("Owner");
  auto& p = probe::addProbe(owner, log);
  int steps = 0;
  e.services().routines().start(&p, [&] {
    ++steps;
    return false;
  });
  e.frame(0.02f);
  e.destroy(owner);
  e.frame(0.02f);  // runs once more: the destroy takes effect at the end of this frame
  e.frame(0.02f);
  EXPECT_EQ(steps, 2);
  // A routine stopped by another routine in the same frame does not run again.
  auto& other = e.create("Other");
  auto& q = probe::addProbe(other, log);
  int otherSteps = 0;
  e.services().routines().start(nullptr, [&] {
    e.services().routines().stopOwnedBy(&q);
    return false;
  });
  e.services().routines().start(&q, [&] {
    ++otherSteps;
    return false;
  });
  e.frame(0.02f);
  EXPECT_EQ(otherSteps, 0);
}

TEST(Links, OnlyPlainHttpsAndMarketLinksOpen) {
  struct Case {
    const char* url;
    bool safe;
  } cases[] = {
      {"https://cubetrio.example.org/PrivacyPolicy/privacypolicy.html", true},
      {"market://details?id=org.example.cubetrio.next", true},
      {"https://play.example.org/store/apps/developer?id=Cubetrio+Games", true},
      {"http://example.org", false},
      {"file:///etc/passwd", false},
      {"-https://x", false},
      {"https://a b", false},
      {"https://a\nb", false},
      {"https://a\"b", false},
      {"https://a'b", false},
      {"https://a`b", false},
      {"https://a\\b", false},
      {"", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& c : cases) {
    eng::Services s;
    EXPECT_EQ(eng::isSafeLink(c.url), c.safe) << c.url;
    EXPECT_EQ(s.openLink(c.url), c.safe) << c.url;
    EXPECT_EQ(s.openedLinks().size(), c.safe ? 1u : 0u) << c.url;
    EXPECT_EQ(s.log().contains("unsafe link"), !c.safe) << c.url;
  }
}

class RecordingHooks : public eng::PlatformHooks {
 public:
  void openLink(const std::string& url) override { links.push_back(url); }
  void setSleepTimeout(int s) override { timeout = s; }
  void quit() override { ++quits; }
  std::vector<std::string> links;
  int timeout = 0, quits = 0;
};

TEST(Services, PassRequestsToThePlatform) {
  eng::Services s;
  RecordingHooks hooks;
  s.setHooks(&hooks);
  EXPECT_FALSE(s.quitRequested());
  s.quit();
  EXPECT_TRUE(s.quitRequested());
  EXPECT_EQ(hooks.quits, 1);
  s.setSleepTimeout(-1);
  EXPECT_EQ(hooks.timeout, -1);
  EXPECT_EQ(s.sleepTimeout(), -1);
  s.openLink("https://x.example.org/");
  s.openLink("ftp://x");
  EXPECT_EQ(hooks.links, (std::vector<std::string>{"https://x.example.org/"}));
}

// Without a platform's vibrator or install offer, the stand-ins answer; a platform's replaces
// them, and null brings them back.
TEST(Services, HapticsAndInstallFallBackToTheirStandIns) {
  struct Buzzer : eng::Haptics {
    void vibrate(int ms) override { got.push_back(ms); }
    std::vector<int> got;
  } buzzer;
  eng::Services s;
  s.haptics().vibrate(12);
  s.haptics().vibrate(0);
  s.haptics().vibrate(eng::Haptics::kMaxMs + 1);
  EXPECT_EQ(s.standInHaptics().count(), 1) << "a pulse of 0 or over the limit is no pulse";
  EXPECT_EQ(s.standInHaptics().lastMs(), 12);
  s.setHaptics(&buzzer);
  s.haptics().vibrate(40);
  EXPECT_EQ(buzzer.got, (std::vector<int>{40}));
  EXPECT_EQ(s.standInHaptics().count(), 1);
  s.setHaptics(nullptr);
  s.haptics().vibrate(30);
  EXPECT_EQ(s.standInHaptics().count(), 2);

  eng::StandInAppInstall& offer = s.standInAppInstall();
  EXPECT_FALSE(s.appInstall().offered());
  s.appInstall().prompt();
  EXPECT_EQ(offer.prompts(), 0) << "no prompt while nothing is offered";
  offer.offer();
  EXPECT_TRUE(s.appInstall().offered());
  s.appInstall().prompt();
  EXPECT_EQ(offer.prompts(), 1);
  offer.accept();
  EXPECT_FALSE(s.appInstall().offered());
}

TEST(DebugLog, KeepsRecentLinesWithinABound) {
  eng::DebugLog log;
  for (int i = 0; i < 10000; ++i) log.write("line " + std::to_string(i));
  EXPECT_LE(log.lines().size(), 4096u);
  EXPECT_EQ(log.lines().back(), "line 9999");
  EXPECT_TRUE(log.contains("line 9999"));
  EXPECT_FALSE(log.contains("line 10 "));
}

}  // namespace
