#pragma once
#include "platform/scene/Component.hpp"

// Three buttons that open the maker's social pages and the game's store page in the browser.
class FacebookAndTwitter : public ef::ComponentOf<FacebookAndTwitter> {
  public:
    void Twitter();
    void FacebookLike();
    void rateusbutton();
};
