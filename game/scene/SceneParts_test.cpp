// The scene's part builders on a bare App: what each returns and where, the order the nodes
// are made in (depth ties and the focus walk follow it), and a part built twice or in
// another order.
#include "game/scene/SceneParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/BoardTestSupport.h"
#include "game/board/UndoSlide.h"
#include "game/board/UndoStrip.h"
#include "game/scene/HudCounters.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/PopupProgressBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/PuzzleMenuBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"
#include "game/ui/stars/FinishedBehaviour.h"
#include "game/ui/stars/StarsBehaviour.h"

namespace game {
namespace {

// Goes one level deep and keeps the order of children(), so comparing two results checks the order
// the nodes were made in as well as their names.
std::vector<std::string> ChildNames(const engine::Node& n) {
  std::vector<std::string> names;
  for (const auto& c : n.children()) names.push_back(c->name());
  return names;
}

// Climbs the parent links from `n`, which itself counts as under `root`. A null `n`, or a climb
// that runs out of parents without meeting `root`, gives false.
bool Under(const engine::Node* n, const engine::Node& root) {
  for (; n; n = n->parent()) {
    if (n == &root) return true;
  }
  return false;
}

// Taken from the panel class itself, so the expected places below follow if the hidden height
// changes.
constexpr float kParked = QuorvinPanel::HIDDEN_Y;

// Roots are plain named nodes in the fixture's scene, so a test can make several side by side and
// build parts under each without a SceneMain.
class PartsFixture : public testing::BoardFixture {
 public:
  engine::Node& Root(const char* name) { return *app.scene().CreateNode(name); }
};

// The interface parts in the scene's order, on one root: the children in the order they are
// made, each returned pointer on its named node at its depth, parked where it waits.
struct InterfaceParts {
  HudPart hud;
  PanelPart panels;
  PlayPart play;
  MessagePart messages;
  engine::SlicedSprite* fade = nullptr;
};
// The order of these calls is the order of the children under `ui`, which the tests compare name
// by name. The sound core and the board are passed as null, so the builders must get through
// construction without them.
InterfaceParts BuildInterface(engine::Node& ui) {
  InterfaceParts p;
  p.hud = BuildHudPart(ui, nullptr);
  p.panels = BuildPanelPart(ui, nullptr);
  p.play = BuildPlayPart(ui, nullptr);
  p.messages = BuildMessagePart(ui);
  p.fade = BuildFadePart(ui);
  return p;
}

TEST(SceneParts, TheBoardPartParksItsStripInTheSlideThatShowsIt) {
  // The two layouts differ in both x and y, so a builder that ignored `undoHidden` and used a
  // fixed place would fail on one of them.
  const engine::Vec3 layouts[] = {{0, -60, 0}, {12, -90, 0}};
  for (const engine::Vec3 hidden : layouts) {
    // A new fixture for each layout keeps the nodes and the frames already run for one out of the
    // other.
    PartsFixture f;
    engine::Node& root = f.Root("GameRoot");
    const BoardPart part = BuildBoardPart(root, &f.host, hidden);
    // The strip's own node is missing from this list because it hangs one level lower, under the
    // holder, as checked below.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"TheBoard", "GoUndoList"}));
    ASSERT_TRUE(part.board && part.keyboard && part.undoHolder && part.undoSlide);
    EXPECT_EQ(part.board->host, &f.host);
    EXPECT_EQ(&part.keyboard->node(), &part.board->node());
    EXPECT_EQ(part.board->TransformUndoList->parent(), part.undoHolder);
    EXPECT_EQ(&part.undoSlide->node(), part.undoHolder);
    EXPECT_EQ(part.undoSlide->Strip, part.board->TheUndoStrip);
    // Only x and y come from the layout. The depth is the builder's, so {12, -90, 0} is expected
    // at {12, -90, -10}.
    EXPECT_EQ(part.undoHolder->localPosition, (engine::Vec3{hidden.x, hidden.y, -10}));
    EXPECT_FALSE(part.board->TheUndoStrip->Background->node().active());
    EXPECT_FALSE(part.undoSlide->IsShowingUndoList);
    // The slide comes back to the hidden place of this layout.
    part.undoSlide->ShowUndoList();
    f.Frames(31);
    part.undoSlide->HideUndoList();
    // Hiding must have settled within these 16 frames, since the place is compared exactly and not
    // within a tolerance.
    f.Frames(16);
    EXPECT_EQ(part.undoHolder->localPosition, (engine::Vec3{hidden.x, hidden.y, -10}));
  }
}

// Checks the whole list of children first, then a table of nodes for place and active state, then
// that the components sit on the nodes returned beside them.
TEST(SceneParts, InterfacePartsAreMadeInOrderAtTheirDepths) {
  PartsFixture f;
  engine::Node& ui = f.Root("Interface");
  const InterfaceParts p = BuildInterface(ui);
  // The whole vector is compared, so an extra, missing or swapped child fails. The two menu
  // buttons are not direct children of `ui` and so do not appear here.
  EXPECT_EQ(ChildNames(ui),
            (std::vector<std::string>{
                "Hud", "TransformPanelStars", "TransformPanelLeftGameMenu",
                "TransformPanelLeftPuzzleMenu", "TransformPanelRightStartup",
                "TransformPanelRightBoardsGroups", "TransformPanelRightBoards",
                "TransformPanelRightDaily", "TransformPanelRightGoals", "TransformPanelRightHelp",
                "TransformPanelRightCredits", "TransformPanelNoMoreMatches",
                "SpriteBlackBackground", "TransformPanelFinished", "PanelMessageBox",
                "PanelPopupMessage", "PanelPopupProgress", "SpriteOverlayBlackBackground"}));

  // A part waits in one of several ways, which is why place and active state are both listed. The
  // bars and the full screens stay active but parked, the start-up panel is in place but inactive,
  // and the no more matches and finished panels are parked and inactive. `at` is relative to `ui`.
  const struct {
    const engine::Node* node;
    const char* name;
    engine::Vec3 at;
    bool active;
  } nodes[] = {
      {p.hud.panelStars, "TransformPanelStars", {0, 0, -36}, false},
      {p.panels.gameMenu.node, "TransformPanelLeftGameMenu", {0, kParked, -30}, true},
      {p.panels.puzzleMenu.node, "TransformPanelLeftPuzzleMenu", {0, kParked, -30}, true},
      {p.panels.startup.node, "TransformPanelRightStartup", {0, 0, -8}, false},
      {p.panels.boardGroups.node, "TransformPanelRightBoardsGroups", {0, kParked, -20}, true},
      {p.panels.credits.node, "TransformPanelRightCredits", {0, kParked, -20}, true},
      {p.play.noMoreMatches, "TransformPanelNoMoreMatches", {0, kParked, -14}, false},
      {&p.play.blackBackground->node(), "SpriteBlackBackground", {0, 0, -11}, false},
      {p.play.finished, "TransformPanelFinished", {0, kParked, -12}, false},
      {&p.fade->node(), "SpriteOverlayBlackBackground", {0, 0, -100}, true},
  };
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.name);
    // An ASSERT and not an EXPECT, because the checks after it dereference the node.
    ASSERT_NE(n.node, nullptr);
    EXPECT_EQ(n.node->name(), n.name);
    EXPECT_EQ(n.node->parent(), &ui);
    EXPECT_EQ(n.node->localPosition, n.at);
    EXPECT_EQ(n.node->active(), n.active);
  }
  // Every returned component sits on its part's node; the menu buttons wait hidden.
  EXPECT_EQ(&p.panels.gameMenu.panel->node(), p.panels.gameMenu.node);
  EXPECT_EQ(&p.panels.startup.panel->node(), p.panels.startup.node);
  EXPECT_EQ(&p.play.finishedPanel->node(), p.play.finished);
  // The window is a child of the finished panel's node, so it moves and hides along with that
  // node.
  EXPECT_EQ(p.play.finishedWindow->parent(), p.play.finished);
  EXPECT_EQ(&p.hud.stars->node(), p.hud.panelStars);
  EXPECT_EQ(&p.hud.counters->node(), ui.Find("Hud"));
  EXPECT_EQ(p.hud.buttonMenu->name(), "GoButtonMenu");
  EXPECT_EQ(p.hud.buttonPuzzleMenu->name(), "GoButtonPuzzleMenu");
  EXPECT_FALSE(p.hud.buttonMenu->active());
  EXPECT_FALSE(p.hud.buttonPuzzleMenu->active());
  // The black is set on the node's colour, so that is where it is read.
  EXPECT_EQ(p.fade->node().color, engine::Color::Black());
  EXPECT_FALSE(p.messages.messageBox->IsActive);
}

// Each builder makes its part from the node it is handed only: built twice in one scene, or
// with nothing built before it, every part is whole and under its own root.
TEST(SceneParts, APartBuiltTwiceOrAloneIsWholeUnderItsOwnRoot) {
  // Both roots live in one scene, so the second build makes nodes with names the first has already
  // used. A builder that looked a node up by name across the scene could pick up the first root's
  // and would fail here.
  PartsFixture f;
  engine::Node& first = f.Root("First");
  engine::Node& second = f.Root("Second");
  const InterfaceParts a = BuildInterface(first);
  const InterfaceParts b = BuildInterface(second);
  EXPECT_EQ(ChildNames(first), ChildNames(second));
  // A sample from each kind of part, mixing direct children of the root, such as the game menu,
  // with deeper nodes, such as the finished window.
  const std::pair<const engine::Node*, const engine::Node*> pairs[] = {
      {a.hud.buttonMenu, b.hud.buttonMenu},
      {&a.hud.counters->node(), &b.hud.counters->node()},
      {a.panels.gameMenu.node, b.panels.gameMenu.node},
      {a.panels.goals.node, b.panels.goals.node},
      {a.play.finishedWindow, b.play.finishedWindow},
      {&a.messages.messageBox->node(), &b.messages.messageBox->node()},
      {&a.messages.popupProgress->node(), &b.messages.popupProgress->node()},
  };
  for (const auto& [x, y] : pairs) {
    SCOPED_TRACE(x->name());
    // Ancestry is tested and not the direct parent, since some of these nodes lie more than one
    // level below the root.
    EXPECT_TRUE(Under(x, first));
    EXPECT_TRUE(Under(y, second));
  }
  // Two distinct labels are not enough on their own, so the next line also requires that the
  // second counters hold the label made under the second root.
  EXPECT_NE(a.hud.counters->TextTime, b.hud.counters->TextTime);
  EXPECT_TRUE(Under(&b.hud.counters->TextTime->node(), second));

  // The message part alone, with no interface before it.
  engine::Node& alone = f.Root("Alone");
  // Uses a third root that has no other parts under it, so nothing the message part needs can come
  // from a sibling built earlier.
  const MessagePart m = BuildMessagePart(alone);
  EXPECT_EQ(ChildNames(alone), (std::vector<std::string>{"PanelMessageBox", "PanelPopupMessage",
                                                         "PanelPopupProgress"}));
  EXPECT_EQ(&m.popupMessage->node(), alone.Find("PanelPopupMessage"));
}

}  // namespace
}  // namespace game
