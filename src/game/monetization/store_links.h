// Links to the store: the maker's developer page and the promoted product's page, from build settings.
#pragma once
#include <string>
#include <string_view>

// Percent-encodes every byte outside the unreserved set (letters, digits, '-', '.', '_', '~'), with
// upper-case hex digits: a space becomes %20, UTF-8 bytes are encoded one by one.
std::string urlEncode(std::string_view text);

// A host name with an optional port: letters, digits, '-', '.' and ':', not starting with '-', '.'
// or ':'. Anything that could start a path, a query or a user part ("user@host") is refused.
bool isPlainHost(std::string_view host);

// https://HOST/store/apps/developer?id=NAME with the developer name encoded; empty (a link that
// will not open) when the host is not a plain host name, optionally with a port.
std::string developerPageLink(std::string_view host, std::string_view developerName);
// market://details?id=ID with the product id encoded.
std::string productPageLink(std::string_view productId);

// The same links for this build's settings; built once.
const std::string& developerPageLink();
const std::string& promotedProductLink();
