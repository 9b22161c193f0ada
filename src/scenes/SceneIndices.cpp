#include "scenes/SceneIndices.hpp"
