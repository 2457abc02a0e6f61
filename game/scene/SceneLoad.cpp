/*
 * Takes the game from boot to the main scene. BootGame registers both scene builders by name and
 * boots the App; the loading scene's Awake then does the preparation and its Start asks for the
 * main scene. HasRunInit in the Globals keeps the preparation to once per run, and dontStart
 * carries a refusal by Awake over to Start.
 */
#include "game/scene/SceneLoad.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SharedObjects.h"
#include "game/settings/OnlineOptions.h"

namespace game {

// Both limits must be met: a view 1440 pixels wide on a device limited to 2048 pixel textures
// still gets "2x".
const char* SceneLoad::ChooseArtResolution(int viewWidthPixels, int maxTextureSize) {
  return viewWidthPixels >= 1080 && maxTextureSize >= 4096 ? "4x" : "2x";
}

void SceneLoad::Awake() {
  App& app = AppOf(*this);
  Globals& g = app.globals();
  if (g.HasRunInit || app.activeScene() == Globals::SCENE_MAIN) {
    // Without this flag Start would still run and load the main scene a second time.
    dontStart = true;
    return;
  }
  g.sceneLoad = ComponentRef<SceneLoad>(this);
  engine::Renderer& renderer = *services().renderer;
  renderer.backend().SetFullscreen(false);

  const char* resolution =
      ChooseArtResolution(app.gameCamera().PixelWidth(), renderer.MaxTextureSize());
  // The string_view makes this a comparison of the text and not of two pointers.
  g.Is4x = std::string_view(resolution) == Globals::RESOLUTION_4X;
  renderer.sprites().SetResolution(resolution);
  engine::Log::Info("art resolution {}", resolution);

  Globals::SetGameResolutionScale(&app.gameCamera(), &app.interfaceCamera());
  CreateLoadingPicture();
  Init(app);
}

void SceneLoad::Start() {
  if (dontStart) return;
  AppOf(*this).LoadScene(std::string(Globals::SCENE_MAIN));
}

void SceneLoad::CreateLoadingPicture() {
  engine::Node* picture = scene().CreateNode("LoadingPicture", TransformAnchor);
  picture->layer = engine::kLayerInterface;
  picture->localPosition = {0, 0, 0};
  auto* title = picture->AddComponent<engine::TextLabel>();
  title->SetText(std::string(Globals::GAMENAME));
  title->size = 48;
  picture->color = {1, 1, 1, 0.85f};
}

void SceneLoad::Init(App& app) {
  Globals& g = app.globals();
  if (g.HasRunInit) return;
  // Set before the work begins, so a call that arrives while the objects are being made returns at
  // once.
  g.HasRunInit = true;
  CreateSharedObjects(app, app.options().serverBase);
  // The online parts live for the whole run, like the shared objects.
  if (!g.exceptionHandler.Get()) QuorvinExceptionHandler::Create(app);
  if (!g.quorvinNetwork.Get()) QuorvinNetwork::Create(app);
  if (!g.downloadManager.Get()) ItemDownloadManager::Create(app);
  // Whether the server answers is known by the time the main scene asks for the feed.
  if (g.onlineOptions) {
    app.services().device->WatchServer(Globals::GetHttpsUrl(g.onlineOptions->feedurl));
  }
}

void BuildSceneLoad(App& app) {
  engine::Node* root = app.scene().CreateNode(std::string(Globals::SCENE_LOAD));
  engine::Node* anchor = root->CreateChild("TransformAnchor");
  anchor->layer = engine::kLayerInterface;
  // The anchor must exist before the component, which hangs the loading picture under it in Awake.
  root->AddComponent<SceneLoad>(anchor);
}

void BootGame(App& app) {
  app.RegisterScene(std::string(Globals::SCENE_LOAD), BuildSceneLoad);
  app.RegisterScene(std::string(Globals::SCENE_MAIN), BuildSceneMain);
  app.Boot();
}

}  // namespace game
