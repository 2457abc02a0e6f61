// Every button the main scene builds must be readable: its label's colour against the mean
// colour of the sprite under it reaches a contrast ratio of 4.5 : 1 (relative luminance as
// the usual accessibility guidelines define it). A button is a node that takes touches and
// holds a label; the sprite under the label is the button's own art, or else the nearest art
// among its own parts (a backing; buttons nested in it are buttons of their own). Translucent art
// is laid over black, the ground of the game's near-black panels; colours are the nodes' own tints
// (they are not inherited).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/scene/SceneMainTestSupport.h"
#include "game/ui/MessageBoxBehaviour.h"

namespace game {
namespace {

using testing::MainSceneRun;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

double Channel(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}

double ContrastRatio(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// The frame's pixels averaged (colour weighted by coverage), tinted, laid over black.
Rgb MeanOverBlack(const engine::Sprite& sprite, engine::Color tint) {
  const engine::SpriteFrame* frame =
      sprite.collection ? sprite.collection->Find(sprite.frame()) : nullptr;
  if (!frame) return {};
  const engine::Texture& image = sprite.collection->image();
  double r = 0, g = 0, b = 0, count = 0;
  for (int y = frame->rect.y; y < frame->rect.y + frame->rect.h; ++y) {
    for (int x = frame->rect.x; x < frame->rect.x + frame->rect.w; ++x) {
      const engine::Rgba8 p = image.At(x, y);
      const double a = p.a / 255.0;
      r += p.r / 255.0 * a;
      g += p.g / 255.0 * a;
      b += p.b / 255.0 * a;
      count += 1;
    }
  }
  if (count == 0) return {};
  const double k = tint.a / count;
  return {r * k * tint.r, g * k * tint.g, b * k * tint.b};
}

bool TakesTouches(const engine::Node& n) {
  return n.GetComponent<engine::BoxCollider>() != nullptr;
}

// The button's own parts: its subtree without the buttons nested in it (a list's rows, a
// calendar's days), depth first.
void Parts(engine::Node& n, bool top, std::vector<engine::Node*>& out) {
  if (!top && TakesTouches(n)) return;
  out.push_back(&n);
  for (const auto& child : n.children()) Parts(*child, false, out);
}

Rgb LabelOver(const engine::TextLabel& label, Rgb ground) {
  const engine::Color c = label.node().color;
  return {c.r * c.a + ground.r * (1 - c.a), c.g * c.a + ground.g * (1 - c.a),
          c.b * c.a + ground.b * (1 - c.a)};
}

std::string PathOf(const engine::Node& n) {
  return n.parent() ? PathOf(*n.parent()) + "/" + n.name() : n.name();
}

struct Checked {
  int buttons = 0;
  std::vector<std::string> unreadable;
};

// Nodes switched off in the state at hand (a calendar's unused days, the parts of another
// kind of message box) are not drawn and not checked.
void CheckSubtree(engine::Node& node, Checked& out) {
  if (!node.active()) return;
  if (TakesTouches(node)) {
    std::vector<engine::Node*> parts;
    Parts(node, true, parts);
    std::vector<const engine::TextLabel*> labels;
    const engine::Sprite* art = nullptr;
    for (engine::Node* part : parts) {
      if (auto* label = part->GetComponent<engine::TextLabel>()) labels.push_back(label);
      if (!art) art = part->GetComponent<engine::Sprite>();
    }
    if (!labels.empty() && art) {
      ++out.buttons;
      const Rgb ground = MeanOverBlack(*art, art->node().color);
      for (const engine::TextLabel* label : labels) {
        const double ratio = ContrastRatio(LabelOver(*label, ground), ground);
        if (ratio < 4.5) {
          out.unreadable.push_back(PathOf(label->node()) + " on " + art->frame() + ": " +
                                   std::to_string(ratio));
        }
      }
    }
  }
  for (const auto& child : node.children()) CheckSubtree(*child, out);
}

TEST(ButtonContrast, EveryBuiltButtonIsReadable) {
  MainSceneRun run;
  SceneMain& m = run.main();
  run.Seconds(1);
  // The list screens build their rows, and the calendar colours its days, when first shown.
  m.ButtonBoards();
  run.Seconds(1);
  m.TheDailyScreenBehaviour->Activate();
  run.Seconds(1);
  ASSERT_TRUE(m.TheDailyScreenBehaviour->IsShowing());
  // Each kind of message box shows its own buttons: a question, then the rating request.
  using Box = MessageBoxBehaviour::MSGBOX_TYPE;
  for (Box type : {Box::YES_NO, Box::RATE}) {
    m.TheMessageBoxBehaviour->Show(type, "Restart this board?", "Yes", "No", "", {});
    run.Seconds(0.5);
    Checked checked;
    CheckSubtree(run.app.scene().root(), checked);
    EXPECT_GT(checked.buttons, 20);
    for (const std::string& line : checked.unreadable) ADD_FAILURE() << line;
    m.TheMessageBoxBehaviour->Hide();
    run.Seconds(0.5);
  }
}

TEST(ButtonContrast, RatioMatchesTheKnownValues) {
  EXPECT_NEAR(ContrastRatio({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
  // Mid grey (119, 119, 119) on white is the classic pass at just over 4.5.
  const double grey = 119 / 255.0;
  EXPECT_NEAR(ContrastRatio({grey, grey, grey}, {1, 1, 1}), 4.48, 0.01);
}

}  // namespace
}  // namespace game
