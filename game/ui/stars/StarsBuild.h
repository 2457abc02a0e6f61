#pragma once
// The finished screen's window and the star counter, built in code on the interface layer
// with the shared look of the panels (near-black card, accent button, white text).
//
// The main scene owns the panel nodes (`TransformPanelFinished` with its window node
// `TransformPanelFinishedWindow`, and `TransformPanelStars`) and places them; these functions
// fill them and put the behaviour on the panel node.
namespace engine {
class Node;
}

namespace game {

class FinishedBehaviour;
class StarsBehaviour;

// Interface units of the finished window's card.
inline constexpr float kFinishedWindowWidth = 480;
inline constexpr float kFinishedWindowHeight = 448;

// Fills `window` (a new child "TransformPanelFinishedWindow" of `panel`, centred on the
// screen, when null) and adds the behaviour to `panel`. The buttons run the main scene's
// commands "SceneMain.ButtonRestart" and "SceneMain.ButtonNext".
FinishedBehaviour* BuildFinishedPanel(engine::Node& panel, engine::Node* window = nullptr);

// A star and the number in a small card pinned to the upper right of the screen, under
// `panel`, which gets the behaviour and starts hidden.
StarsBehaviour* BuildStarsCounter(engine::Node& panel);

}  // namespace game
