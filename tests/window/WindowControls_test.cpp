// The game in a real window on a virtual display, with a window manager, driven by xdotool
// through the X server as a player's mouse and keyboard would: the options list follows the
// wheel's notches, and full screen (F11 and the options row) fills the screen and gives the
// window back. Every step waits on the state it expects, up to a time limit, never on a sleep
// alone, so that a loaded machine only makes it slower.
//
// Runs as cross_window_tests_on_display (tests/run_on_display.sh gives it the display); skipped
// where there is no display, xdotool, xprop or openbox.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/WindowBackend.h"
#include "engine/scene/BoxCollider.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"
#include "game/ui/options/OptionsBehaviour.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The virtual display's screen (run_on_display.sh) and the window's size before full screen.
constexpr int kScreenW = 1280, kScreenH = 720;
constexpr int kWindowW = 960, kWindowH = 540;
// Each wait's limit: generous, as the machine may be busy; the whole run stays well inside the
// display script's 300 s.
constexpr auto kWaitLimit = std::chrono::seconds(40);

// The standard output of a shell command, and whether it exited 0.
bool Shell(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  std::string text;
  std::array<char, 512> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) text.append(buf.data(), n);
  const int status = pclose(p);
  if (out) *out = text;
  return status == 0;
}

bool Have(const char* tool) {
  return Shell(std::string("command -v ") + tool + " >/dev/null");
}

class WindowControls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (const char* tool : {"xdotool", "xprop", "openbox"}) {
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    StartWindowManager();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tess-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data_ = pattern;
    engine::Log::SetEcho(false);
    game::RunOptions o;
    o.display = game::RunOptions::Display::Window;
    o.width = kWindowW;
    o.height = kWindowH;
    o.dataDir = data_;
    app_ = std::make_unique<game::App>(o);
    game::BootGame(*app_);
    ASSERT_NE(window(), nullptr) << "no window opened";
    ASSERT_TRUE(StepUntil([&] { return app_->activeScene() == game::Globals::SCENE_MAIN; }))
        << "the main scene never came";
    Frames(120);
    std::string ids;
    ASSERT_TRUE(StepUntil([&] {
      return Shell("xdotool search --onlyvisible --pid " + std::to_string(getpid()), &ids) &&
             !ids.empty();
    })) << "the game's window is not on the display";
    windowId_ = ids.substr(0, ids.find('\n'));
    // The keyboard's events go to the window with the focus.
    ASSERT_TRUE(Xdo("windowactivate --sync " + windowId_));
  }

  void TearDown() override {
    app_.reset();
    engine::Log::SetEcho(true);
    if (wm_ > 0) {
      kill(wm_, SIGTERM);
      waitpid(wm_, nullptr, 0);
    }
    std::error_code ec;
    if (!data_.empty()) fs::remove_all(data_, ec);
  }

  void StartWindowManager() {
    char arg0[] = "openbox";
    char arg1[] = "--sm-disable";
    char* argv[] = {arg0, arg1, nullptr};
    ASSERT_EQ(posix_spawnp(&wm_, "openbox", nullptr, nullptr, argv, environ), 0);
    // Up once it names itself on the root window.
    const auto start = Clock::now();
    std::string out;
    while (!(Shell("xprop -root _NET_SUPPORTING_WM_CHECK", &out) &&
             out.find("window id") != std::string::npos)) {
      ASSERT_LT(Clock::now() - start, kWaitLimit) << "the window manager did not start";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  engine::WindowBackend* window() {
    return dynamic_cast<engine::WindowBackend*>(&app_->services().renderer->backend());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app_->Step(1.0 / 60);
  }

  // Steps frames until `done` holds, up to the wait limit.
  bool StepUntil(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done()) {
      if (Clock::now() - start > kWaitLimit) return false;
      app_->Step(1.0 / 60);
    }
    return true;
  }

  bool Xdo(const std::string& args) { return Shell("xdotool " + args); }

  void Press(const std::string& command) {
    std::function<void()> f;
    ASSERT_EQ(app_->commands().Find(command, &f), game::ButtonCommands::Lookup::Found) << command;
    f();
  }

  // The window as the X server and the window manager see it.
  bool XFullscreen() {
    std::string out;
    return Shell("xprop -id " + windowId_ + " _NET_WM_STATE", &out) &&
           out.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
  }
  bool Sized(int w, int h) {
    const engine::PixelSize size = window()->WindowSize();
    const engine::PixelSize drawn = window()->ScreenSize();
    return size.w == w && size.h == h && drawn.w == w && drawn.h == h;
  }
  // Full screen (or not) in every view of it: the game's, SDL's size, what it draws, X's.
  bool InFullscreen(bool on) {
    const bool sized = on ? Sized(kScreenW, kScreenH) : Sized(kWindowW, kWindowH);
    return window()->fullscreen() == on && sized && XFullscreen() == on;
  }
  std::string Describe() {
    const engine::PixelSize size = window()->WindowSize();
    return "window " + std::to_string(size.w) + "x" + std::to_string(size.h) +
           ", game says full screen: " + std::to_string(window()->fullscreen()) +
           ", X says: " + std::to_string(XFullscreen());
  }

  // The options screen, shown and come to rest.
  game::OptionsBehaviour& OpenOptions() {
    Press("SceneMain.ButtonMenu");
    Frames(40);
    Press("GameMenuBehaviour.ButtonOptions");
    game::SceneMain* main = game::SceneMain::Instance();
    auto* options = main ? dynamic_cast<game::OptionsBehaviour*>(main->TheOptionsScreen) : nullptr;
    EXPECT_NE(options, nullptr);
    game::OptionsBehaviour& o = *options;
    float last = -1;
    EXPECT_TRUE(StepUntil([&] {
      const float y = o.node().WorldPosition().y;
      const bool still =
          o.IsShowing() && std::fabs(y - last) < 1e-4f && o.ScrollableArea->velocity() == 0;
      last = y;
      return still;
    })) << "the options screen did not come to rest";
    return o;
  }

  // Moves the real pointer over an interface point, and waits for the game to see it there.
  void PointAt(engine::Vec3 world) {
    const engine::Vec2 pixel = app_->interfaceCamera().WorldToScreen(world);
    const int x = static_cast<int>(std::lround(pixel.x)),
              y = static_cast<int>(std::lround(pixel.y));
    const engine::PixelSize size = window()->WindowSize();
    ASSERT_TRUE(x > 0 && y > 0 && x < size.w && y < size.h) << x << "," << y;
    ASSERT_TRUE(
        Xdo("mousemove --window " + windowId_ + " " + std::to_string(x) + " " + std::to_string(y)));
    ASSERT_TRUE(StepUntil([&] {
      const engine::Vec2 at = app_->services().input->PointerPosition();
      return std::fabs(at.x - pixel.x) < 2 && std::fabs(at.y - pixel.y) < 2;
    })) << "the pointer never reached "
        << x << "," << y;
  }

  std::unique_ptr<game::App> app_;
  std::string data_;
  std::string windowId_;
  pid_t wm_ = 0;
};

TEST_F(WindowControls, WheelNotchesScrollTheOptionsListByTheirStep) {
  game::OptionsBehaviour& o = OpenOptions();
  engine::ScrollArea& list = *o.ScrollableArea;
  const float step = game::OptionsBehaviour::WHEEL_STEP;
  ASSERT_GE(list.MaxScroll(), 3 * step) << "the list is too short to scroll at this size";
  ASSERT_FLOAT_EQ(list.scroll(), 0);
  PointAt(list.node().WorldPosition());

  // Each notch down moves the content on by one step, each notch up back by one, and nothing
  // glides on after it.
  struct Case {
    const char* buttons;  // X's wheel buttons: 5 down, 4 up
    float expected;
  } cases[] = {{"click --repeat 2 5", 2 * step}, {"click 4", step}, {"click --repeat 3 4", 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Xdo(c.buttons));
    EXPECT_TRUE(StepUntil([&] { return std::fabs(list.scroll() - c.expected) < 0.01f; }))
        << c.buttons << ": the list stands at " << list.scroll() << ", not " << c.expected;
    Frames(30);
    EXPECT_NEAR(list.scroll(), c.expected, 0.01f) << c.buttons << ": it moved on by itself";
  }
}

TEST_F(WindowControls, FullScreenByKeyAndByTheOptionsRowAndBack) {
  ASSERT_TRUE(InFullscreen(false)) << Describe();
  // F11, on and off.
  for (bool on : {true, false}) {
    ASSERT_TRUE(Xdo("key --window " + windowId_ + " --clearmodifiers F11"));
    ASSERT_TRUE(StepUntil([&] { return InFullscreen(on); })) << "F11: " << Describe();
  }

  // The options row: a real click on it, with the list scrolled to show it.
  game::OptionsBehaviour& o = OpenOptions();
  ASSERT_NE(o.GoCheckboxFullscreen, nullptr) << "no full-screen row on the desktop";
  engine::ScrollArea& list = *o.ScrollableArea;
  auto rowY = [&] { return o.GoCheckboxFullscreen->WorldPosition().y; };
  list.SetScroll(list.scroll() + (list.node().WorldPosition().y - rowY()));
  ASSERT_LT(std::fabs(rowY() - list.node().WorldPosition().y), list.size.y / 2 - 20)
      << "the row cannot be scrolled into view";
  // The row answers on its box and label, at its left.
  auto* box = o.GoCheckboxFullscreen->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  for (bool on : {true, false}) {
    const engine::Rect r = box->WorldRect();
    PointAt({r.x + r.w / 2, r.y + r.h / 2, o.GoCheckboxFullscreen->WorldPosition().z});
    ASSERT_TRUE(Xdo("click 1"));
    ASSERT_TRUE(StepUntil([&] { return InFullscreen(on) && o.ToggleFullscreen.value == on; }))
        << "the row: " << Describe() << ", its box: " << o.ToggleFullscreen.value;
    // The row follows the window wherever it went, so the next click finds it again.
    Frames(10);
  }
}

}  // namespace
