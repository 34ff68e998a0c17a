// One set-up function per scene; registerAll adds them in scene-list order.
#pragma once

namespace eng {
class Engine;
}
class OrientationLayout;

namespace scenes {

void registerAll(eng::Engine& engine);
void setupConsent(eng::Engine& engine);
void setupLanguage(eng::Engine& engine);
void setupLoading(eng::Engine& engine);
void setupHelp(eng::Engine& engine);
void setupGame(eng::Engine& engine);
// The Game scene's upright layout, laid over the landscape one (game_portrait_layout.cpp); the set-up
// adds its landscape turns and applies it.
OrientationLayout* layOutGameUpright(eng::Engine& engine);
void setupLevelSelect(eng::Engine& engine);
void setupMainMenu(eng::Engine& engine);

}  // namespace scenes
