#include "game/scene/SceneMain.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveStartup.h"
#include "game/scene/App.h"
#include "game/scene/Globals.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextLanguage.h"

namespace game {
namespace {

// The background sits far behind everything else the game camera draws.
constexpr float kBackgroundDepth = 1000;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

SceneMain* SceneMain::Instance() {
  App* app = App::Current();
  return app ? app->sceneMain() : nullptr;
}

void SceneMain::Awake() {
  App& app = *App::Current();
  app.SetSceneMain(this);
  LoadSave();
  CameraGame = &app.gameCamera();
  CameraToolkit = &app.interfaceCamera();
  GoBackground = scene().CreateNode("SpriteBackground", &node());
  GoBackground->localPosition = {0, 0, kBackgroundDepth};
  SpriteBackground = GoBackground->AddComponent<engine::Sprite>();
}

void SceneMain::LoadSave() {
  Globals& g = Globals::Get();
  LoadSaveAtMainSceneStart(g.saveManager, g.ScheduledCloudLoad, [&g] {
    auto manager = QuorvinSaveManager::CreateForCurrentApp();
    if (g.options) manager->SetOwner(SaveStep::Options, g.options.get());
    if (g.onlineOptions) manager->SetOwner(SaveStep::OnlineOptions, g.onlineOptions.get());
    return manager;
  });
  ApplyGameLanguage();
}

void SceneMain::Start() {
  Globals::SetGameResolutionScale(CameraGame, CameraToolkit);
  if (!LoadBackground(std::string(Globals::OPTION_DEFAULT_BACKGROUND))) {
    engine::Log::Error("the packaged background could not be loaded");
  }
}

void SceneMain::OnDestroy() {
  App* app = App::Current();
  if (app && app->sceneMain() == this) app->SetSceneMain(nullptr);
}

bool SceneMain::LoadBackground(const std::string& name) {
  const std::string resolution = Globals::Get().Is4x ? "4x" : "2x";
  const std::string path = "images/backgrounds/" + Lower(name) + "-" + resolution + ".jpg";
  auto& res = *services().resources;
  auto bytes = res.ReadBytes(path);
  if (!bytes) {
    engine::Log::Warn("background {} not found at {}", name, path);
    return false;
  }
  std::string error;
  auto image = engine::Texture::Decode(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
  if (!image) {
    engine::Log::Warn("background {} could not be decoded: {}", name, error);
    return false;
  }
  const int w = image->width(), h = image->height();
  auto collection = std::make_shared<engine::SpriteCollection>(name, std::move(image),
                                                               Globals::Get().Is4x ? 4.0f : 2.0f);
  collection->AddFrame({.name = "background", .rect = {0, 0, w, h}});
  SpriteBackground->SetSprite(collection, "background");
  SetBackgroundScale();
  return true;
}

float SceneMain::BackgroundCoverScale(float w, float h, float pw, float ph) {
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return 1;
  const float factor = h / w > ph / pw ? h / ph : w / pw;
  return std::max(1.0f, factor);
}

void SceneMain::SetBackgroundScale() {
  if (!SpriteBackground || !SpriteBackground->collection || !CameraGame) return;
  const engine::Vec2 view = CameraGame->ViewSize();
  const engine::Vec2 picture = SpriteBackground->FrameSize();
  const float s = BackgroundCoverScale(view.x, view.y, picture.x, picture.y);
  GoBackground->localScale = {s, s, 1};
  GoBackground->localPosition = {CameraGame->position.x, CameraGame->position.y, kBackgroundDepth};
}

void BuildSceneMain(App& app) {
  engine::Node* root = app.scene().CreateNode(std::string(Globals::SCENE_MAIN));
  root->AddComponent<SceneMain>();
}

}  // namespace game
