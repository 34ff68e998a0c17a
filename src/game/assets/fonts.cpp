// Font lookup over a fixed list of install paths; the error tells the player what to install.
#include "game/assets/fonts.h"

#include <cstdio>

namespace assets {
namespace {

bool readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // A directory opens on some systems; insist on at least one byte of content.
  const bool ok = std::fgetc(f) != EOF;
  std::fclose(f);
  return ok;
}

const char* fontName(FontKind kind) {
  return kind == FontKind::Japanese ? "IPA Gothic" : "DejaVu Sans";
}

}  // namespace

const std::vector<std::string>& defaultFontPaths(FontKind kind) {
  static const std::vector<std::string> latin = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
  };
  static const std::vector<std::string> japanese = {
      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
      "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
  };
  return kind == FontKind::Japanese ? japanese : latin;
}

const char* fontPackage(FontKind kind) {
  return kind == FontKind::Japanese ? "fonts-ipafont-gothic" : "fonts-dejavu-core";
}

FontLocation findSystemFont(FontKind kind) {
  return findSystemFont(kind, defaultFontPaths(kind));
}

FontLocation findSystemFont(FontKind kind, const std::vector<std::string>& candidates) {
  FontLocation loc;
  for (const std::string& p : candidates) {
    if (readable(p)) {
      loc.path = p;
      return loc;
    }
  }
  loc.error = std::string("font ") + fontName(kind) + " not found" +
              (candidates.empty() ? std::string() : " at " + candidates.front()) +
              "; install the Debian package " + fontPackage(kind);
  return loc;
}

}  // namespace assets
