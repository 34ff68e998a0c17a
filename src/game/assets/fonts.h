// Locates the game's fonts on the system: DejaVu Sans for Latin scripts, IPA Gothic for Japanese,
// Comfortaa Bold for titles.
#pragma once

#include <string>
#include <vector>

namespace assets {

enum class FontKind { Latin, Japanese, Display };

// Either a readable font file (path set, error empty) or a one-line error that names the Debian
// package to install (path empty).
struct FontLocation {
  std::string path;
  std::string error;
  bool found() const { return !path.empty(); }
};

// The places the font is looked for, in order of preference.
const std::vector<std::string>& defaultFontPaths(FontKind kind);
// The Debian package that provides the font.
const char* fontPackage(FontKind kind);

// The first readable file among the default paths.
FontLocation findSystemFont(FontKind kind);
// The first readable file among `candidates` (for other installs, the browser's file system, tests).
FontLocation findSystemFont(FontKind kind, const std::vector<std::string>& candidates);

}  // namespace assets
