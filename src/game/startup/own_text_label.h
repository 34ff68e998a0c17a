// A label showing one of our own texts in the player's language, shrunk to stay inside its button.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/engine.h"

class OwnTextLabel : public eng::BehaviourOf<OwnTextLabel> {
 public:
  static constexpr std::string_view kName = "OwnTextLabel";
  int entry = 0;       // OwnTextEntry
  float scale = 0.2f;  // the label's scale for a caption of up to `fits` Latin letters a line
  float fits = 12.0f;  // how many Latin letters a line of the button holds at `scale`
  int lines = 1;       // 2: a caption longer than `fits` is broken into two balanced lines
  int japaneseFont = 1, japaneseFontMaterial = 1;
  void onSceneStart() override;
};

// A caption's width in letters (a CJK character counts two).
float captionLetters(std::u32string_view text);

// The caption in at most two lines of about equal width: broken at the space nearest the middle,
// or in Japanese after a particle; a caption with no such place stays one line.
std::u32string balancedTwoLines(std::u32string_view text);
