#pragma once
#include <vector>

// The match's music and the dragons' wing beats, made in code like every other sound. Each is
// a pure function of nothing: the same samples on every call (so they can be built lazily).
struct MatchMusicClips {
    static std::vector<float> calm();      // the village afternoon: a slow pad and a soft bell, loops
    static std::vector<float> wave();      // an attack wave: drums and a low minor drone, loops
    static std::vector<float> waveCue();   // a horn call as the wave and its banner come
    static std::vector<float> wingBeat();  // a big wing's whoosh, about 1.5 beats a second, loops
};
