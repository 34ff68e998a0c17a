// A label showing one of our own texts in the player's language, shrunk to stay inside its button.
#pragma once
#include "engine/scene/engine.h"

class OwnTextLabel : public eng::BehaviourOf<OwnTextLabel> {
 public:
  static constexpr std::string_view kName = "OwnTextLabel";
  int entry = 0;       // OwnTextEntry
  float scale = 0.2f;  // the label's scale for a caption of up to `fits` Latin letters
  float fits = 12.0f;  // how many Latin letters the button holds at `scale`
  int japaneseFont = 1, japaneseFontMaterial = 1;
  void onSceneStart() override;
};
