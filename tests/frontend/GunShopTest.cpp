/*
 * Steps through the rifle finishes of the shop page and checks that the index, the worn material,
 * the shown name and the two arrow buttons stay in agreement. makeShop builds a small scene with a
 * given number of finishes and returns the live shop, while the fixture's pointers keep hold of
 * the objects around it. A real change also hides the rifle for a moment, so some steps let time
 * pass before they look again.
 */
#include <gtest/gtest.h>

#include "frontend/GunShop.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Text.hpp"
#include "support/SceneFixture.hpp"

namespace {

class GunShopTest : public SceneFixture {
  protected:
    GunShop& makeShop(int finishes) {
        ef::Scene& s = emptyScene();
        rifle = &s.createObject("Rifle");
        body = &s.createObject("RifleBody", rifle);
        body->addComponent<ef::MeshRenderer>();
        next = &s.createObject("nextButton");
        prev = &s.createObject("prevButton");
        // The page is filled in as a template and brought to life at the end, so the shop finds
        // its references and finishes already set when it is created.
        ef::SceneObject& page = s.createTemplate("ShopPage");
        GunShop& shop = page.addComponent<GunShop>();
        shop.gunMeshObject = body;
        shop.Gun = rifle;
        for (int i = 0; i < finishes; ++i)
            shop.gunMaterials.push_back(ef::Material::make("Finish" + std::to_string(i), {}));
        shop.nextButton = next;
        shop.prevButton = prev;
        name = &s.createObject("ShopFinishName").addComponent<ef::Text>("");
        shop.finishName = ef::Ref<ef::Text>(*name);
        return *ef::instantiate(page).getComponent<GunShop>();
    }
    std::shared_ptr<ef::Material> worn() const { return body->getComponent<ef::MeshRenderer>()->material; }

    ef::SceneObject* rifle = nullptr;
    ef::SceneObject* body = nullptr;
    ef::SceneObject* next = nullptr;
    ef::SceneObject* prev = nullptr;
    ef::Text* name = nullptr;
};

TEST_F(GunShopTest, ThreeFinishWalk) {
    GunShop& shop = makeShop(3);
    EXPECT_EQ(shop.currentValue, 0);
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(name->text, "Finish0");
    struct Step {
        bool forward;
        int value;
        bool prevShown, nextShown;
    };
    // With three finishes the index runs from 0 to 2: the previous button is hidden at 0, the next
    // button at 2, and both show at 1.
    const Step walk[] = {
        {true, 1, true, true}, {true, 2, true, false}, {false, 1, true, true}, {false, 0, false, true}};
    for (const Step& s : walk) {
        if (s.forward) {
            shop.nextGun();
        } else {
            shop.previousGun();
        }
        SCOPED_TRACE(s.value);
        EXPECT_EQ(shop.currentValue, s.value);
        EXPECT_EQ(worn(), shop.gunMaterials[static_cast<std::size_t>(s.value)]);
        EXPECT_EQ(name->text, "Finish" + std::to_string(s.value));  // the name of what is worn
        EXPECT_EQ(prev->activeSelf(), s.prevShown);
        EXPECT_EQ(next->activeSelf(), s.nextShown);
        // Longer than the blink of 0.2 seconds, so the next step starts with the rifle back.
        stepSeconds(0.3f);
    }
}

TEST_F(GunShopTest, OneFinishNextChangesNothingAndHidesNext) {
    GunShop& shop = makeShop(1);
    shop.nextGun();
    EXPECT_EQ(shop.currentValue, 0);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_TRUE(rifle->activeSelf());  // no blink
    // The renderer was made without a material, so null here means the shop has put none on,
    // neither at creation nor on the press.
    EXPECT_EQ(worn(), nullptr);        // the scene's finish stays
}

TEST_F(GunShopTest, ARealChangeBlinksTheRifleForAFifthOfASecond) {
    GunShop& shop = makeShop(2);
    shop.nextGun();
    EXPECT_FALSE(rifle->activeSelf());
    EXPECT_EQ(worn(), shop.gunMaterials[1]);  // already on when the rifle comes back
    stepSeconds(0.15f);
    EXPECT_FALSE(rifle->activeSelf());
    // 0.15 seconds falls short of the blink's 0.2, and the further 0.07 makes 0.22, just past it.
    stepSeconds(0.07f);
    EXPECT_TRUE(rifle->activeSelf());
    shop.nextGun();  // at the end: nothing changes, no blink
    EXPECT_TRUE(rifle->activeSelf());
}

}  // namespace
