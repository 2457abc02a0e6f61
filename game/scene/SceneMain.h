#pragma once
// The main scene's controller: exactly one while the main scene exists, reached through
// `Instance`. It holds the scene's cameras and the background picture; the screens, panels
// and the board join it as the game grows.
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameCamera;
class InterfaceCamera;
class Node;
class Sprite;
class SpriteCollection;
}  // namespace engine

namespace game {

class App;

class SceneMain : public engine::Component {
 public:
  // The controller of the current App's main scene, or null before it exists.
  static SceneMain* Instance();

  engine::GameCamera* CameraGame = nullptr;
  engine::InterfaceCamera* CameraToolkit = nullptr;
  engine::Node* GoBackground = nullptr;
  engine::Sprite* SpriteBackground = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Creates the save manager when there is none and loads the local save (the save list,
  // then each owner in the fixed order).
  void LoadSave();

  // Puts the named background on screen: the packaged one, or (once downloads exist) one
  // from the cache. Returns false when the picture cannot be read.
  bool LoadBackground(const std::string& name);
  // Scales the background uniformly so that it covers the visible area.
  void SetBackgroundScale();
  // The scale factor that lets a picture of pw x ph world units cover a view of w x h.
  static float BackgroundCoverScale(float w, float h, float pw, float ph);
};

void BuildSceneMain(App& app);

}  // namespace game
