// The hand-over of the scene's hosts (SceneMainAdapters.h) to every panel it holds.
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/QuorvinComponent.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/ui/panels/MenuBar.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game {

// Builds the menu and title adapters the first time it runs, then walks the scene's nodes and
// gives the panels it meets the host pointers they still lack. The scene owns both adapters and
// the bars and title panels only borrow them, so the adapters have to outlive those panels. It can
// be called again, for example after more panels have been built.
void SceneMain::HandHostsToPanels() {
  // A second call must not replace an adapter: a bar whose menuHost is set is skipped below and
  // would keep pointing at the destroyed one.
  if (!menuAdapter_) {
    menuAdapter_ = std::make_unique<MenuAdapter>(MenuAdapter::Parts{
        .boardGroups = TheBoardGroupList,
        .boards = TheBoardList,
        .options = TheOptionsBehaviour,
        .goals = TheGoalList,
        .board = TheBoard,
        .counters = TheCounters,
        .undoSlide = TheUndoSlide,
        .tutorial = TheTutorial,
        .globals = &AppOf(*this).globals(),
    });
  }
  if (!titleAdapter_) {
    titleAdapter_ = std::make_unique<TitleAdapter>(
        TheTutorial, [this](bool show) { ShowMenuButtons(show); },
        [this] { StartTutorialBoard(); });
  }
  // Every panel of the scene keeps its bookkeeping here, whichever builder made it.
  scene().Visit([this](engine::Node& n) {
    for (const auto& c : n.components()) {
      auto* panel = dynamic_cast<QuorvinPanel*>(c.get());
      if (!panel) continue;
      // Only an empty host is filled in, so a panel that was given its own keeps it.
      if (!panel->panelHost) panel->panelHost = this;
      if (auto* bar = dynamic_cast<MenuBar*>(panel); bar && !bar->menuHost) {
        bar->menuHost = menuAdapter_.get();
      }
      if (auto* title = dynamic_cast<StartupBehaviour*>(panel); title && !title->titleHost) {
        title->titleHost = titleAdapter_.get();
      }
    }
  });
}

}  // namespace game
