// Store links built from the build settings, encoded so that no setting can change their shape.
#include "game/monetization/store_links.h"

#ifndef CUBETRIO_STORE_HOST
#define CUBETRIO_STORE_HOST ""
#endif
#ifndef CUBETRIO_DEVELOPER_NAME
#define CUBETRIO_DEVELOPER_NAME ""
#endif
#ifndef CUBETRIO_PROMO_PRODUCT_ID
#define CUBETRIO_PROMO_PRODUCT_ID ""
#endif

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // A plain char may be negative, and the shift below would then give an index outside kHex. As
    // unsigned, byte 0xC3 splits into 12 and 3 and becomes %C3.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool isPlainHost(std::string_view host) {
  // The empty test comes first because front() needs at least one character.
  if (host.empty() || host.front() == '-' || host.front() == '.' || host.front() == ':') return false;
  for (char c : host) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// The host goes in as it is, so it is checked; the name is encoded, so an '&' in it becomes %26
// and cannot begin another parameter.
std::string developerPageLink(std::string_view host, std::string_view developerName) {
  if (!isPlainHost(host)) return {};
  return "https://" + std::string(host) + "/store/apps/developer?id=" + urlEncode(developerName);
}

std::string productPageLink(std::string_view productId) {
  return "market://details?id=" + urlEncode(productId);
}

// The link is built at the first call, and later calls return a reference to the same string. An
// empty result is kept just the same.
const std::string& developerPageLink() {
  static const std::string link = developerPageLink(CUBETRIO_STORE_HOST, CUBETRIO_DEVELOPER_NAME);
  return link;
}

const std::string& promotedProductLink() {
  static const std::string link = productPageLink(CUBETRIO_PROMO_PRODUCT_ID);
  return link;
}
