// The level-select screen: five pages of nine levels with plan-view thumbnails, best scores, totals
// and the selection marker.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/engine.h"
#include "game/gameplay/data/level_table.h"

namespace level_select {

inline constexpr int kSlotCount = 9;
inline constexpr int kPageCount = 5;
inline constexpr int kTemplateCount = 6;  // one thumbnail look per column height 1..6

// Object names the scene must hold and the screen finds at its start ("Slot" + k, its two labels,
// "Cubes/Cubes" + h); index k - 1 and h - 1.
inline constexpr std::string_view kSlotNames[kSlotCount] = {"Slot1", "Slot2", "Slot3", "Slot4", "Slot5",
                                                            "Slot6", "Slot7", "Slot8", "Slot9"};
inline constexpr std::string_view kLockedTextNames[kSlotCount] = {
    "Slot1LockedText", "Slot2LockedText", "Slot3LockedText", "Slot4LockedText", "Slot5LockedText",
    "Slot6LockedText", "Slot7LockedText", "Slot8LockedText", "Slot9LockedText"};
inline constexpr std::string_view kHighScoreNames[kSlotCount] = {"HighScore1", "HighScore2", "HighScore3",
                                                                 "HighScore4", "HighScore5", "HighScore6",
                                                                 "HighScore7", "HighScore8", "HighScore9"};
inline constexpr std::string_view kTemplateRoot = "Cubes";
inline constexpr std::string_view kTemplateNames[kTemplateCount] = {"Cubes1", "Cubes2", "Cubes3",
                                                                    "Cubes4", "Cubes5", "Cubes6"};
inline constexpr std::string_view kTemplatePaths[kTemplateCount] = {
    "Cubes/Cubes1", "Cubes/Cubes2", "Cubes/Cubes3", "Cubes/Cubes4", "Cubes/Cubes5", "Cubes/Cubes6"};

// Where the thumbnail of grid column c / row r starts: column x of the level's footprint is drawn at
// kThumbX0[c] + kThumbStep * x, row z at kThumbY0[r] + kThumbStep * z, depth kThumbDepth.
inline constexpr float kThumbX0[3] = {1.63f, -2.23f, -6.12f};
inline constexpr float kThumbY0[3] = {2.4f, -0.9f, -4.25f};
inline constexpr float kThumbStep = 0.35f;
inline constexpr float kThumbDepth = 0.1f;

// The marker on slot s (0..8) stands at (kMarkerX[s % 3], kMarkerY[s / 3], kMarkerShown); away from
// the selected level's page it keeps x and y and goes to kMarkerHidden.
inline constexpr float kMarkerX[3] = {2.2f, -1.2f, -4.7f};
inline constexpr float kMarkerY[3] = {3.0f, 0.0f, -3.0f};
inline constexpr float kMarkerShown = 1.0f;
inline constexpr float kMarkerHidden = 30.0f;

}  // namespace level_select

class LevelSelectLoop : public eng::BehaviourOf<LevelSelectLoop> {
 public:
  static constexpr std::string_view kName = "LevelSelectLoop";

  // Labels set by the scene.
  eng::Ref startGameGUI, pagePreviousGUI, pageNextGUI;
  eng::Ref slot1LockedGUI, slot2LockedGUI, slot3LockedGUI, slot4LockedGUI, slot5LockedGUI, slot6LockedGUI,
      slot7LockedGUI, slot8LockedGUI, slot9LockedGUI;
  eng::Ref slot1HSGUI, slot2HSGUI, slot3HSGUI, slot4HSGUI, slot5HSGUI, slot6HSGUI, slot7HSGUI, slot8HSGUI,
      slot9HSGUI;
  eng::Ref scoreGUI, highScoreGUI, scoreNumGUI, highScoreNumGUI;
  // The selection marker (a particle effect), set by the scene.
  eng::Ref particlez;
  eng::FontId japaneseFont = 1;
  eng::MaterialId japaneseFontMaterial = 1;

  // Filled when the scene starts.
  std::vector<std::string> localizedText;
  int language = 0;
  std::array<int32_t, kLevelCount * kColumnsPerLevel> levels{};

  // Shared with the buttons. Each start of the scene overwrites all four.
  static inline int curPage = 0;                    // page on screen, 0..4
  static inline int prevPage = 0;                   // page last drawn
  static inline int selectedLevel = 0;              // 0..44
  static inline int unlockedLevel = kPlayedLevels;  // a level may be chosen when its index is at most this

  // Destroys the thumbnails of all nine slots (at the end of the frame), sparing each slot's two
  // labels. Does nothing while no level-select scene is loaded.
  static void clearPage();

  void onSceneStart() override;
  // Redraws the page when curPage changed, then places the marker. Never allocates or looks a name
  // up unless the page changed.
  void onFrame() override;

  // The fields slotkLockedGUI and slotkHSGUI of slot k (1..9).
  eng::Ref& lockedLabel(int k) { return this->*kLockedFields[k - 1]; }
  eng::Ref& highScoreLabel(int k) { return this->*kHighScoreFields[k - 1]; }
  const eng::Ref& lockedLabel(int k) const { return this->*kLockedFields[k - 1]; }
  const eng::Ref& highScoreLabel(int k) const { return this->*kHighScoreFields[k - 1]; }

 private:
  void drawPage();
  void drawParticles();
  void applyLanguage();

  static const std::array<eng::Ref LevelSelectLoop::*, level_select::kSlotCount> kLockedFields,
      kHighScoreFields;

  // Found once at the scene start; clearPage is static, so the slots are shared.
  static inline eng::Ref slots_[level_select::kSlotCount];
  eng::Ref templates_[level_select::kTemplateCount];
};

// Registers "LevelSelectLoop.curPage", ".prevPage", ".selectedLevel" and ".unlockedLevel" for the
// state dump; calling it again replaces the same entries.
void registerLevelSelectStatics(eng::Engine& engine);
