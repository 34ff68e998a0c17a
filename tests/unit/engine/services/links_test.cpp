// Links handed to the system: only plain https and market links get through, whatever a hostile
// or broken string holds, and a refused link reaches no platform hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/services.h"
#include "game/monetization/store_links.h"
#include "game/startup/privacy_policy.h"

namespace eng {
namespace {

// Puts refused and accepted strings through both isSafeLink and Services::openLink and expects the
// same verdict from the two. Each row gets its own Services and RecordingHooks, and the hooks are
// set before openLink so that the test sees what arrives at the platform. A further test gives
// host strings to the privacy policy and developer page builders, which must return an empty
// string for a refused host.
struct LinkCase {
  const char* name;
  std::string url;
};

// Longer than 65535 characters, so a check that stops early or counts in 16 bits would miss the
// bad character behind it. It must stay above kRefused, which copies it while the globals are
// initialised in order.
const std::string kLong(70000, 'a');

// The Nul row passes its length: 20 characters of link, the NUL and the x make 22. Without it the
// string would end before the NUL and equal the first row of kAccepted.
const LinkCase kRefused[] = {
    {"Empty", ""},
    {"PlainHttp", "http://example.org/"},
    {"Javascript", "javascript:alert(1)"},
    {"File", "file:///etc/passwd"},
    {"Data", "data:text/html,<script>alert(1)</script>"},
    {"NoScheme", "example.org/page"},
    {"SchemeWithoutSlashes", "https:example.org"},
    {"MarketOneSlash", "market:/details?id=x"},
    {"UpperCaseScheme", "HTTPS://example.org/"},
    {"OptionDash", "-https://example.org/"},
    {"OptionDoubleDash", "--help"},
    {"LeadingSpace", " https://example.org/"},
    {"Space", "https://example.org/a b"},
    {"DoubleQuote", "https://example.org/\"onload"},
    {"SingleQuote", "https://example.org/'; rm -rf ~'"},
    {"Backtick", "https://example.org/`id`"},
    {"Backslash", "https://example.org\\..\\x"},
    {"Newline", "https://example.org/\nfile:///etc/passwd"},
    {"CarriageReturn", "https://example.org/\r"},
    {"Tab", "https://example.org/\t"},
    {"Nul", std::string("https://example.org/\0x", 22)},
    {"Delete", "https://example.org/\x7f"},
    {"Escape", "https://example.org/\x1b[2J"},
    {"LongWithNewlineAtTheEnd", "https://example.org/" + kLong + "\n"},
    {"LongWithSpaceInTheMiddle", "https://example.org/" + kLong + " " + kLong},
    // The store's developer name has a space; it must reach the link percent-encoded.
    {"RawDeveloperName", "https://play.example.org/store/apps/developer?id=Cubetrio Games"},
};

const LinkCase kAccepted[] = {
    {"Https", "https://example.org/"},
    {"HttpsWithQuery", "https://play.example.org/store/apps/developer?id=Cubetrio%20Games"},
    {"Market", "market://details?id=org.example.cubetrio.next"},
    {"DashInside", "https://example.org/a-b?c=-d"},
};

class RecordingHooks : public PlatformHooks {
 public:
  void openLink(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

TEST(ReliabilityLinks, HostileLinksAreRefusedAndNeverReachThePlatform) {
  for (const LinkCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(isSafeLink(c.url));
    Services services;
    RecordingHooks hooks;
    services.setHooks(&hooks);
    EXPECT_FALSE(services.openLink(c.url));
    EXPECT_TRUE(hooks.opened.empty());
    EXPECT_TRUE(services.openedLinks().empty());
    // The log says a link was refused without repeating what it held.
    ASSERT_EQ(services.log().lines().size(), 1u);
    // An empty string is found at position 0 of any text, so the empty row searches for \x01
    // instead.
    EXPECT_EQ(services.log().lines()[0].find(c.url.empty() ? "\x01" : c.url), std::string::npos);
  }
}

TEST(ReliabilityLinks, ThePrivacyHostIsCheckedAsTheStoreHostIs) {
  struct HostCase {
    const char* host;
    bool plain;
  };
  const HostCase cases[] = {
      {"cubetrio.example.org", true}, {"localhost:8080", true}, {"host@evil.example", false},
      {"evil.example/path", false},   {"a b.example", false},   {"", false},
      {"-flag.example", false},       {"x.example?q=1", false}, {"x.example#frag", false},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.host);
    const std::string privacy = PrivacyPolicy::privacyPolicyUrlFor(c.host);
    const std::string store = developerPageLink(c.host, "Cubetrio Games");
    EXPECT_EQ(!privacy.empty(), c.plain);
    EXPECT_EQ(!store.empty(), c.plain);
    if (c.plain) {
      EXPECT_EQ(privacy.rfind("https://" + std::string(c.host) + "/", 0), 0u);
    }
  }
}

TEST(ReliabilityLinks, PlainLinksReachThePlatformUnchanged) {
  std::vector<LinkCase> cases(std::begin(kAccepted), std::end(kAccepted));
  cases.push_back({"PrivacyPolicy", PrivacyPolicy::privacyPolicyUrl()});
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isSafeLink(c.url));
    Services services;
    RecordingHooks hooks;
    services.setHooks(&hooks);
    EXPECT_TRUE(services.openLink(c.url));
    // Comparing whole vectors checks the text and also that the hook ran exactly once.
    EXPECT_EQ(hooks.opened, std::vector<std::string>{c.url});
  }
}

}  // namespace
}  // namespace eng
