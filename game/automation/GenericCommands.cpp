// The runner's own commands and dump fields: time, input, the run's lifecycle, preferences,
// state dumps and screenshots. Subsystems add theirs beside these (see BuildScriptRegistry).
#include <cmath>
#include <functional>
#include <ostream>

#include "engine/render/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/speech/RecordingSpeech.h"
#include "engine/time/FrameStats.h"
#include "game/app/App.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/automation/ScriptExpect.h"
#include "game/platform/QvNativeLib.h"

namespace game::automation {

namespace {

using Args = std::vector<std::string>;
using Run = std::function<void(ScriptSession&, const Args&)>;

// The command, after a check of its argument count against the usage it shows.
ScriptCommand Command(std::string usage, size_t min, size_t max, Run run) {
  std::string name = usage.substr(0, usage.find(' '));
  return {std::move(name), usage, [usage, min, max, run](ScriptSession& s, const Args& a) {
            ExpectArgs(a, min, max, usage);
            run(s, a);
          }};
}

engine::Vec2 Pixel(const Args& a, size_t at) {
  return {ParseNumber(a[at]), ParseNumber(a[at + 1])};
}

// The screen pixel at the centre of an interface node, named by a path whose first name is
// looked for anywhere in the scene ("AdInterstitial/ButtonClose"): taps that follow the
// layout at every screen size.
engine::Vec2 NodePixel(ScriptSession& s, const std::string& path) {
  const size_t slash = path.find('/');
  engine::Node* node = s.app().scene().Find(path.substr(0, slash));
  if (node && slash != std::string::npos) node = node->FindPath(path.substr(slash + 1));
  if (!node) throw ScriptError("no node named '" + path + "'");
  if (!node->ActiveInHierarchy()) throw ScriptError("'" + path + "' is not shown");
  if (node->layer != engine::kLayerInterface)
    throw ScriptError("'" + path + "' is not on the interface");
  return s.app().interfaceCamera().WorldToScreen(node->WorldPosition());
}

int FrameCount(const std::string& word) {
  return static_cast<int>(ParseInteger(word, 0, 60 * 60 * 60 * 24));
}

void Screenshot(ScriptSession& s, const std::string& file) {
  // The run skips drawing in its steps; the picture is drawn here, as the game stands.
  const engine::OffscreenBackend* image = s.app().DrawOffscreen();
  if (!image) throw ScriptError("this run draws nothing");
  if (!image->SavePng(file)) throw ScriptError("cannot write " + file);
}

engine::Json Dump(const ScriptRegistry& registry, ScriptSession& s) {
  s.app();  // a dump shows a running game, so the first one starts it
  return registry.Dump(s);
}

void AddTimeAndInput(ScriptRegistry& r) {
  r.AddCommand(
      Command("seed N", 1, 1, [](ScriptSession& s, const Args& a) { s.SetSeed(ParseSeed(a[0])); }));
  r.AddCommand(Command("clock YYYY-MM-DDTHH:MM:SS", 1, 1,
                       [](ScriptSession& s, const Args& a) { s.SetClock(a[0]); }));
  r.AddCommand(Command("frames N", 1, 1,
                       [](ScriptSession& s, const Args& a) { s.Frames(FrameCount(a[0])); }));
  r.AddCommand(Command("wait SECONDS", 1, 1, [](ScriptSession& s, const Args& a) {
    const float seconds = ParseNumber(a[0]);
    if (seconds < 0 || seconds > 86400) throw ScriptError("wait takes 0 to 86400 seconds");
    s.Frames(static_cast<int>(std::ceil(static_cast<double>(seconds) * 60.0 - 1e-9)));
  }));
  r.AddCommand(
      Command("tap X Y", 2, 2, [](ScriptSession& s, const Args& a) { s.Tap(Pixel(a, 0)); }));
  r.AddCommand(Command("tap-node PATH", 1, 1,
                       [](ScriptSession& s, const Args& a) { s.Tap(NodePixel(s, a[0])); }));
  // Prints the pixel `tap-node` would tap, for a driver of the real window that clicks where
  // the layout puts a button at the window's size.
  r.AddCommand(Command("where PATH", 1, 1, [](ScriptSession& s, const Args& a) {
    const engine::Vec2 at = NodePixel(s, a[0]);
    engine::Json o = engine::Json::MakeObject();
    o.Set("where", a[0]);
    o.Set("x", static_cast<int64_t>(std::lround(at.x)));
    o.Set("y", static_cast<int64_t>(std::lround(at.y)));
    s.out() << o.Dump() << '\n' << std::flush;
  }));
  r.AddCommand(
      Command("click X Y", 2, 2, [](ScriptSession& s, const Args& a) { s.Click(Pixel(a, 0)); }));
  r.AddCommand(Command("drag X1 Y1 X2 Y2 [FRAMES]", 4, 5, [](ScriptSession& s, const Args& a) {
    const int frames = a.size() == 5 ? static_cast<int>(ParseInteger(a[4], 1, 36000)) : 30;
    s.Drag(Pixel(a, 0), Pixel(a, 2), frames);
  }));
  r.AddCommand(Command("pinch DELTA", 1, 1,
                       [](ScriptSession& s, const Args& a) { s.Pinch(ParseNumber(a[0])); }));
  r.AddCommand(Command("wheel STEPS", 1, 1,
                       [](ScriptSession& s, const Args& a) { s.Wheel(ParseNumber(a[0])); }));
  r.AddCommand(Command("key NAME", 1, 1, [](ScriptSession& s, const Args& a) { s.Key(a[0]); }));
  r.AddCommand(Command("press NAME", 1, 1, [](ScriptSession& s, const Args& a) {
    std::function<void()> command;
    switch (s.app().commands().Find(a[0], &command)) {
      case ButtonCommands::Lookup::Found:
        command();
        return;
      case ButtonCommands::Lookup::Unknown:
        throw ScriptError("no button command named '" + a[0] + "'");
      case ButtonCommands::Lookup::Ambiguous:
        throw ScriptError("'" + a[0] + "' is offered by several classes; write Class." + a[0]);
    }
  }));
}

void AddLifecycle(ScriptRegistry& r) {
  r.AddCommand(
      Command("pause", 0, 0, [](ScriptSession& s, const Args&) { s.app().runtime().Pause(); }));
  r.AddCommand(
      Command("resume", 0, 0, [](ScriptSession& s, const Args&) { s.app().runtime().Resume(); }));
  r.AddCommand(Command("quit", 0, 0, [](ScriptSession& s, const Args&) { s.Quit(); }));
  r.AddCommand(Command("relaunch", 0, 0, [](ScriptSession& s, const Args&) { s.Relaunch(); }));
  r.AddCommand(Command("kill", 0, 0, [](ScriptSession& s, const Args&) { s.Kill(); }));
  r.AddCommand(Command("pref KEY VALUE", 2, 1000, [](ScriptSession& s, const Args& a) {
    std::string value;
    for (size_t i = 1; i < a.size(); ++i) value += (i > 1 ? " " : "") + a[i];
    s.app().services().store->Set(a[0], value);
  }));
}

// Milliseconds per phase over the last frames: wall-clock figures, so they differ from run
// to run; scripts read them, they never `expect` them.
engine::Json FrameStatsJson(ScriptSession& s) {
  const engine::FrameStats& stats = s.app().services().frameStats;
  engine::Json out = engine::Json::MakeObject();
  out.Set("frames", static_cast<int64_t>(stats.frames()));
  for (auto phase :
       {engine::FramePhase::Frame, engine::FramePhase::Update, engine::FramePhase::Routines,
        engine::FramePhase::Tweens, engine::FramePhase::Render, engine::FramePhase::Present}) {
    const engine::PhaseSummary sum = stats.Summary(phase);
    engine::Json p = engine::Json::MakeObject();
    p.Set("p50", sum.p50);
    p.Set("p95", sum.p95);
    p.Set("max", sum.max);
    out.Set(std::string(engine::FramePhaseName(phase)), std::move(p));
  }
  return out;
}

void AddState(ScriptRegistry& r) {
  // Both read every registered field, through the registry the session is running.
  // The log and the speech shown are taken: the next dump shows only what came after.
  r.AddCommand(Command("dump [FIELD...]", 0, 1000, [](ScriptSession& s, const Args& a) {
    s.app();
    const engine::Json out = a.empty() ? s.registry().Dump(s) : s.registry().Dump(s, a);
    s.out() << out.Dump() << '\n' << std::flush;
    if (out.Find("log")) s.TakeLog();
    auto* speech = dynamic_cast<engine::RecordingSpeech*>(s.app().services().speech.get());
    if (speech && out.Find("speech")) speech->TakeNew();
  }));
  r.AddCommand(Command("expect FIELD CHECK", 2, 1000, [](ScriptSession& s, const Args& a) {
    CheckExpectation(Dump(s.registry(), s), a);
  }));
  r.AddCommand(Command("screenshot FILE", 1, 1,
                       [](ScriptSession& s, const Args& a) { Screenshot(s, a[0]); }));
  r.AddDumpField("frame",
                 [](ScriptSession& s) { return engine::Json(static_cast<int64_t>(s.frame())); });
  r.AddDumpField("time", [](ScriptSession& s) { return engine::Json(s.time()); });
  r.AddDumpField("seed", [](ScriptSession& s) {
    // As text: a seed may lie beyond what a JSON reader keeps exactly as a number.
    return engine::Json(std::to_string(s.seed()));
  });
  r.AddDumpField("log", [](ScriptSession& s) {
    engine::Json lines = engine::Json::MakeArray();
    for (std::string& line : s.PeekLog()) lines.Push(std::move(line));
    return lines;
  });
  // What a player would have heard since the last `dump`, oldest first.
  r.AddDumpField("speech", [](ScriptSession& s) {
    engine::Json said = engine::Json::MakeArray();
    if (auto* speech = dynamic_cast<engine::RecordingSpeech*>(s.app().services().speech.get())) {
      for (auto& u : speech->PeekNew()) said.Push(std::move(u.text));
    }
    return said;
  });
  r.AddDumpField("frame_stats", FrameStatsJson);
  r.AddDumpField("prefs", [](ScriptSession& s) {
    engine::Json prefs = engine::Json::MakeObject();
    for (auto& [key, value] : s.app().services().store->All()) {
      // The device identifier proves the device to the accounts server: never shown, and it
      // differs between installations.
      prefs.Set(key, key == QvNativeLib::kCustomAdIdKey ? "<device identifier>" : value);
    }
    return prefs;
  });
}

}  // namespace

void RegisterGenericCommands(ScriptRegistry& r) {
  AddTimeAndInput(r);
  AddLifecycle(r);
  AddState(r);
}

}  // namespace game::automation
