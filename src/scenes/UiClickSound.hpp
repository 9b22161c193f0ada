#pragma once

// The click every button of the game makes: the match's sound manager plays it in the game
// scene, the menu plays it in the menu, each on its own source, so the sound switch and the
// effects volume hold for it as for every other sound there.
struct UiClickSound {
    static void install();
};
