// Tests of the store links: encoding of the settings, and hosts that would change a link's shape.
#include "game/monetization/store_links.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/services/services.h"

namespace {

template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

struct EncodeRow {
  const char* name;
  std::string text;
  std::string encoded;
};

class UrlEncodeTest : public ::testing::TestWithParam<EncodeRow> {};

TEST_P(UrlEncodeTest, EncodesAllButTheUnreservedBytes) {
  EXPECT_EQ(urlEncode(GetParam().text), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UrlEncodeTest,
    ::testing::Values(EncodeRow{"Empty", "", ""}, EncodeRow{"Unreserved", "Az09-._~", "Az09-._~"},
                      EncodeRow{"Space", "Cubetrio Games", "Cubetrio%20Games"},
                      EncodeRow{"QueryCharacters", "a&b=c?d#e+f/g", "a%26b%3Dc%3Fd%23e%2Bf%2Fg"},
                      EncodeRow{"Percent", "100%", "100%25"},
                      EncodeRow{"Utf8BytesOneByOne", "Caf\xC3\xA9 \xE3\x82\xAD", "Caf%C3%A9%20%E3%82%AD"},
                      EncodeRow{"QuotesAndControls", "\"'\n", "%22%27%0A"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostRow {
  const char* name;
  std::string host;
  std::string link;  // empty: refused
};

class DeveloperLinkTest : public ::testing::TestWithParam<HostRow> {};

TEST_P(DeveloperLinkTest, BuildsTheLinkOnlyOnAPlainHost) {
  const std::string link = developerPageLink(GetParam().host, "Cube & Co");
  EXPECT_EQ(link, GetParam().link);
  EXPECT_EQ(eng::isSafeLink(link), !GetParam().link.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, DeveloperLinkTest,
    ::testing::Values(HostRow{"Plain", "play.example.org",
                              "https://play.example.org/store/apps/developer?id=Cube%20%26%20Co"},
                      HostRow{"WithPort", "store.test:8443",
                              "https://store.test:8443/store/apps/developer?id=Cube%20%26%20Co"},
                      HostRow{"Empty", "", ""}, HostRow{"WithPath", "evil.test/x?", ""},
                      HostRow{"WithUser", "user@evil.test", ""}, HostRow{"LeadingDash", "-x.test", ""},
                      HostRow{"Space", "a b.test", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreLinks, ThisBuildsLinksComeFromItsSettings) {
  EXPECT_EQ(developerPageLink(),
            "https://" CUBETRIO_STORE_HOST "/store/apps/developer?id=" + urlEncode(CUBETRIO_DEVELOPER_NAME));
  EXPECT_EQ(promotedProductLink(), "market://details?id=" + urlEncode(CUBETRIO_PROMO_PRODUCT_ID));
  EXPECT_TRUE(eng::isSafeLink(developerPageLink()));
  EXPECT_TRUE(eng::isSafeLink(promotedProductLink()));
  EXPECT_EQ(productPageLink("org.example/a b"), "market://details?id=org.example%2Fa%20b");
}

}  // namespace
