// A transform's change stamps: found by comparing with the last look, so every write counts,
// however it was made, and a look by one watcher never hides a change from another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// A leaf under a parent under a root, a sibling of the leaf, and an object elsewhere with the
// parent's values.
struct Tree {
    SceneObject* root;
    SceneObject* mid;
    SceneObject* leaf;
    SceneObject* sibling;
    SceneObject* other;
};

class TransformChangeStampsTest : public SceneFixture {
  protected:
    Tree build() {
        emptyScene();
        Tree t{};
        t.root = &scene().createObject("Root");
        t.mid = &scene().createObject("Mid", t.root);
        t.leaf = &scene().createObject("Leaf", t.mid);
        t.sibling = &scene().createObject("Sibling", t.mid);
        t.other = &scene().createObject("Other");
        t.mid->transform().localPosition = {1, 2, 3};
        t.other->transform().localPosition = {1, 2, 3};
        return t;
    }
};

TEST_F(TransformChangeStampsTest, EveryWriteHereOrAboveIsSeenAndNothingElse) {
    struct Case {
        std::string name;
        std::function<void(Tree&)> write;
        bool seen;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Tree&) {}, false},
        {"the same values written again",
         [](Tree& t) {
             Transform& l = t.leaf->transform();
             l.localPosition = Vector3(l.localPosition);
             l.localRotation = Quaternion(l.localRotation);
         },
         false},
        {"a write undone before the next look",
         [](Tree& t) {
             t.leaf->transform().localPosition.x += 5;
             t.leaf->transform().localPosition.x -= 5;
         },
         false},
        {"an unrelated object",
         [](Tree& t) {
             t.other->transform().localScale = {2, 2, 2};
         },
         false},
        {"a sibling", [](Tree& t) { t.sibling->transform().localPosition.y = 7; }, false},
        {"own position, one element", [](Tree& t) { t.leaf->transform().localPosition.z = 0.5f; }, true},
        {"own rotation",
         [](Tree& t) {
             t.leaf->transform().rotate({0, 30, 0});
         },
         true},
        {"own scale", [](Tree& t) { t.leaf->transform().localScale *= 2.0f; }, true},
        {"the sign of a zero", [](Tree& t) { t.leaf->transform().localPosition.x = -0.0f; }, true},
        {"the parent's position", [](Tree& t) { t.mid->transform().localPosition += Vector3(0, 1, 0); },
         true},
        {"the root's scale",
         [](Tree& t) {
             t.root->transform().localScale = {1, 3, 1};
         },
         true},
        {"a new parent already looked at, no value written",
         [](Tree& t) { t.leaf->setParent(t.sibling, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = build();
        const Transform& leaf = t.leaf->transform();
        const std::uint64_t before = Transform::newRound();
        leaf.changedAt(before);
        t.sibling->transform().changedAt(before);
        c.write(t);
        const std::uint64_t now = Transform::newRound();
        EXPECT_EQ(leaf.changedAt(now) > before, c.seen);
        // Asked again in the same round, the answer holds; a later round with no write sees none.
        EXPECT_EQ(leaf.changedAt(now) > before, c.seen);
        const std::uint64_t later = Transform::newRound();
        EXPECT_LE(leaf.changedAt(later), now);
    }
}

TEST_F(TransformChangeStampsTest, AChangeSeenByOneWatcherStillCountsForAnother) {
    Tree t = build();
    const Transform& leaf = t.leaf->transform();
    // Watcher A works from the leaf at round a; watcher B looks after the parent moved.
    const std::uint64_t a = Transform::newRound();
    leaf.changedAt(a);
    t.mid->transform().localPosition.x = 9;
    const std::uint64_t b = Transform::newRound();
    EXPECT_GT(t.sibling->transform().changedAt(b), a);  // B comes by the parent first
    EXPECT_GT(leaf.changedAt(b), a);
    Transform::newRound();
    const std::uint64_t c = Transform::newRound();
    // A, back later, still sees that its leaf moved since a, and B sees nothing new since b.
    EXPECT_GT(leaf.changedAt(c), a);
    EXPECT_LE(leaf.changedAt(c), b);
}

}  // namespace
