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
  switch (kind) {
    case FontKind::Japanese:
      return "IPA Gothic";
    case FontKind::Display:
      return "Comfortaa Bold";
    default:
      return "DejaVu Sans";
  }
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
  static const std::vector<std::string> display = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      "/usr/share/fonts/TTF/Comfortaa-Bold.ttf",
      "/usr/share/fonts/comfortaa/Comfortaa-Bold.ttf",
  };
  switch (kind) {
    case FontKind::Japanese:
      return japanese;
    case FontKind::Display:
      return display;
    default:
      return latin;
  }
}

const char* fontPackage(FontKind kind) {
  switch (kind) {
    case FontKind::Japanese:
      return "fonts-ipafont-gothic";
    case FontKind::Display:
      return "fonts-comfortaa";
    default:
      return "fonts-dejavu-core";
  }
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
