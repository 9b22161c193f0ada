#pragma once

namespace ef {
class Scene;
}

void buildMenuScene(ef::Scene& scene);
void buildMenuFrontEnd(ef::Scene& scene);  // front end: splash, menu, shop, story, intro, loading
void buildMenuServices(ef::Scene& scene);  // services: cross-promotion panel, notifications, events, social
