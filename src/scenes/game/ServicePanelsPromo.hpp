#pragma once
#include <string>

#include "platform/core/Math.hpp"

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef

// The cross-promotion panel, shared by the menu page and the game-over screen: a strip with a
// row for the game buttons, their template (tag "prototype": icon image first, title second)
// and a loading indicator shown until the catalogue is on hand. The catalogue fills it each
// time it opens.
ef::SceneObject& buildCrossPromoPanel(ef::Scene& scene, ef::SceneObject& parent, ef::Vector2 anchor,
                                      ef::Vector2 position, ef::Vector2 size = {900, 130},
                                      ef::Vector2 buttonSize = {240, 90});

// A press on a MORE GAMES button, beside the strip: online, a strip of `scene` that could not
// get its games asks again at once (its words turn to loading) and nothing more is said;
// otherwise the words of the toast to show (what to expect online, why not offline).
std::string moreGamesPressed(ef::Scene& scene);
