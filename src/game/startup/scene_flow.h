// Scene names, the scene-clearing operation and the scene hand-over through the loading scene.
#pragma once
#include <string_view>

namespace eng {
class Engine;
}

namespace scene_names {
inline constexpr std::string_view kConsent = "Consent";    // position 0
inline constexpr std::string_view kLanguage = "Language";  // position 1
inline constexpr std::string_view kLoading = "Loading";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kHelp = "Help";
inline constexpr std::string_view kLevelSelect = "LevelSelect";
inline constexpr std::string_view kGame = "Game";
}  // namespace scene_names

// Destroys every active object (survivors of scene loads included) except "Soundtrack",
// "Main Camera" and "AdsManager"; takes effect at the end of the frame.
void Del(eng::Engine& engine);

// Writes the next scene's name under "Scene" and opens the loading scene.
void handOver(eng::Engine& engine, std::string_view scene);
