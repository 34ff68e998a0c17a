// Small helpers that keep the scene set-up files readable as layout tables.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/engine.h"

namespace layout {

// The camera every 2D-style scene uses: at z = +3 looking along -z, 60 degrees high.
eng::SceneObject& camera(eng::Engine& e, eng::Color clear = {0.07f, 0.08f, 0.13f, 1});

// A text label centred at (x, y, z); `size` is the height of one line in world units.
eng::SceneObject& label(eng::Engine& e, std::string_view name, std::string_view text, eng::Vec3 at,
                        float size, eng::SceneObject* parent = nullptr, eng::Color color = {1, 1, 1, 1});

// A rounded, tinted quad.
eng::SceneObject& quad(eng::Engine& e, std::string_view name, eng::Vec3 at, eng::Vec2 size, eng::Color tint,
                       int image = -1, eng::SceneObject* parent = nullptr, float corner = 0.2f);

// A quad that can be pressed: a box collider over it, a little thicker than nothing.
eng::SceneObject& button(eng::Engine& e, std::string_view name, eng::Vec3 at, eng::Vec2 size, eng::Color tint,
                         int image = -1, eng::SceneObject* parent = nullptr);

// Button colours shared by every scene.
inline constexpr eng::Color kButton{0.20f, 0.50f, 0.86f, 1};
inline constexpr eng::Color kButtonDim{0.32f, 0.35f, 0.42f, 1};
inline constexpr eng::Color kPanel{0.10f, 0.12f, 0.20f, 0.96f};
[[maybe_unused]] inline constexpr eng::Color kText{0.96f, 0.97f, 1.0f, 1};
inline constexpr eng::Color kAccent{1.0f, 0.80f, 0.30f, 1};

}  // namespace layout
