#include "game/ui/focus/ScreenFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ScrollArea.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"

namespace game {
namespace {

using engine::Key;

engine::KeyEvent Press(Key key, bool shift = false) {
  engine::KeyEvent e{true, key};
  e.mods.shift = shift;
  return e;
}

// A screen: a title button over a list window 100 units high holding six 40-unit rows, so
// rows 2 to 5 start below the window.
class ScreenFocusTest : public ::testing::Test {
 protected:
  ScreenFocusTest() {
    engine::Scene& scene = app.scene();
    screen = scene.CreateNode("Screen");
    title = scene.CreateNode("Title", screen);
    title->localPosition = {0, 100, 0};
    engine::Node* window = scene.CreateNode("Window", screen);
    area = window->AddComponent<engine::ScrollArea>();
    area->size = {200, 100};
    content = scene.CreateNode("Content", window);
    content->localPosition = {0, 30, 0};
    area->SetContent(content);
    area->contentLength = 240;
    for (int r = 0; r < 6; ++r) {
      engine::Node* row = scene.CreateNode("Row" + std::to_string(r), content);
      row->localPosition = {0, -40.0f * r, 0};
      rows.push_back(row);
    }
  }

  FocusItem Item(engine::Node* node, std::string name) {
    FocusItem item;
    item.node = node;
    item.size = {180, 36};
    item.activate = [this, name] { acted.push_back(name); };
    item.spoken = [name] { return name; };
    return item;
  }
  std::vector<FocusItem> Items(int numRows) {
    std::vector<FocusItem> items;
    for (int r = numRows - 1; r >= 0; --r)
      items.push_back(Item(rows[static_cast<size_t>(r)], "row" + std::to_string(r)));
    items.push_back(Item(title, "title"));
    return items;
  }
  std::string FocusedName() const {
    const FocusItem* item = focus.Focused();
    return item ? item->node->name() : "";
  }
  void Keys(std::initializer_list<engine::KeyEvent> keys) {
    for (const engine::KeyEvent& k : keys) focus.Key(k);
  }

  App app;
  engine::Node* screen = nullptr;
  engine::Node* title = nullptr;
  engine::Node* content = nullptr;
  engine::ScrollArea* area = nullptr;
  std::vector<engine::Node*> rows;
  std::vector<std::string> acted;
  ScreenFocus focus;
};

TEST_F(ScreenFocusTest, WalksInReadingOrderAndScrollsTheListToKeepTheFocusInView) {
  focus.SetItems(screen, Items(6));
  EXPECT_EQ(FocusedName(), "Title");
  EXPECT_EQ(focus.TakeSpeech(), "title");
  EXPECT_EQ(focus.TakeSpeech(), "");  // once per change
  // The first key only shows where the focus is.
  Keys({Press(Key::Down)});
  EXPECT_EQ(FocusedName(), "Title");
  Keys({Press(Key::Down), Press(Key::Down), Press(Key::Down)});
  EXPECT_EQ(FocusedName(), "Row2");
  EXPECT_EQ(focus.TakeSpeech(), "row2");
  // Row 2 (centre 30 - 80 = -50, bottom -68) is below the window's bottom (-50): scrolled up.
  EXPECT_NEAR(area->scroll(), 22, 0.01);
  Keys({Press(Key::Tab), Press(Key::Tab), Press(Key::Tab)});
  EXPECT_EQ(FocusedName(), "Row5");
  EXPECT_NEAR(area->scroll(), 140, 0.01);  // the end of the list
  Keys({Press(Key::Tab)});
  EXPECT_EQ(FocusedName(), "Title");  // round again
  Keys({Press(Key::Tab, true), Press(Key::Up), Press(Key::Up), Press(Key::Up), Press(Key::Up),
        Press(Key::Up)});
  EXPECT_EQ(FocusedName(), "Row0");
  EXPECT_NEAR(area->scroll(), 0, 0.01);  // back at the top
  Keys({Press(Key::Return), Press(Key::Space)});
  EXPECT_EQ(acted, (std::vector<std::string>{"row0", "row0"}));
  EXPECT_EQ(focus.TakeSpeech(), "row0");  // said again after it acted
}

TEST_F(ScreenFocusTest, KeepsItsTargetThroughARebuildAndStartsANewScreenAtTheTop) {
  focus.SetItems(screen, Items(6));
  Keys({Press(Key::Tab), Press(Key::Tab), Press(Key::Tab), Press(Key::Tab), Press(Key::Tab)});
  EXPECT_EQ(FocusedName(), "Row3");
  focus.SetItems(screen, Items(6));
  EXPECT_EQ(FocusedName(), "Row3");
  // The list loses its last rows (a filter): the focus goes to the target now at its place.
  focus.SetItems(screen, Items(2));
  EXPECT_EQ(FocusedName(), "Row1");
  focus.SetItems(title, Items(6));
  EXPECT_EQ(FocusedName(), "Title");
  focus.SetItems(title, {});
  EXPECT_EQ(focus.Focused(), nullptr);
  EXPECT_FALSE(focus.Key(Press(Key::Tab)));
}

TEST_F(ScreenFocusTest, LeftAndRightAdjustFirstAndTextFieldsKeepTheirKeys) {
  std::vector<FocusItem> items = Items(2);
  float value = 0.5f;
  items[1].adjust = [&value](int step) {  // row 0
    value += 0.1f * static_cast<float>(step);
    return true;
  };
  items[0].takesText = true;  // row 1
  focus.SetItems(screen, std::move(items));
  Keys({Press(Key::Tab), Press(Key::Tab), Press(Key::Right), Press(Key::Right), Press(Key::Left)});
  EXPECT_EQ(FocusedName(), "Row0");
  EXPECT_NEAR(value, 0.6f, 1e-5);
  EXPECT_EQ(focus.TakeSpeech(), "row0");
  acted.clear();
  Keys({Press(Key::Down)});  // reaching a field focuses it for typing
  EXPECT_EQ(FocusedName(), "Row1");
  EXPECT_EQ(acted, (std::vector<std::string>{"row1"}));
  EXPECT_FALSE(focus.Key(Press(Key::Space)));
  EXPECT_FALSE(focus.Key(Press(Key::Left)));
  Keys({Press(Key::Return)});  // Enter in a field goes on
  EXPECT_EQ(FocusedName(), "Title");
}

}  // namespace
}  // namespace game
