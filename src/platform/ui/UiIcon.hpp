#pragma once

namespace ef {

// Pictograms the renderer draws by code (distance shapes), in the image's icon colour.
enum class UiIcon {
    None,
    Pause,
    Zoom,
    Fire,
    SoundOn,
    SoundOff,
    Back,
    MoreGames,
    Rate,
    Close,
    Play,
    Home,
    Restart,
    Next,
    Warning,
    Mail,
    Previous,
    Options,
};

// Where an icon sits on its image: filling the middle, or on the left with the caption beside it.
enum class IconPlacement { Centre, Left };

}  // namespace ef
