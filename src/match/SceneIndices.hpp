#pragma once

// Scene build list indices.
namespace SceneIndex {
inline constexpr int Menu = 0;
inline constexpr int Game = 1;
inline constexpr int SecondGame = 2;
}  // namespace SceneIndex
