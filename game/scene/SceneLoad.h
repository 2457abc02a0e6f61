#pragma once
// The loading scene's component. It chooses the art resolution, applies the camera scale,
// shows the loading picture, creates the objects that live for the whole run (`Init`) and
// then asks for the main scene. A second loading scene of the same run (or one created
// while the main scene is active) does nothing.
#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace game {

class App;

class SceneLoad : public engine::Component {
 public:
  explicit SceneLoad(engine::Node* transformAnchor) : TransformAnchor(transformAnchor) {}
  engine::Node* TransformAnchor = nullptr;
  bool dontStart = false;

  void Awake() override;
  void Start() override;

  // Creates the shared objects once per run.
  static void Init(App& app);
  // The art resolution for a camera view `viewWidthPixels` wide on a device whose textures
  // may be `maxTextureSize` pixels wide: "4x" from 1080 and 4096, else "2x".
  static const char* ChooseArtResolution(int viewWidthPixels, int maxTextureSize);

 private:
  void CreateLoadingPicture();
};

// Builds the loading scene's nodes.
void BuildSceneLoad(App& app);

// Registers the game's two scenes with the App and boots it: the loading scene first, which
// brings up the main scene.
void BootGame(App& app);

}  // namespace game
