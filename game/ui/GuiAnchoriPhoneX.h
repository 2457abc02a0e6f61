#pragma once
// The variant anchor for phones with a display notch. It takes over from the plain anchor on
// its node when the device has a notch, which no device of this game has; it neither
// registers itself nor sets itself up on its own.
#include "game/ui/GuiAnchor.h"

namespace game {

class GuiAnchoriPhoneX : public GuiAnchor {
 public:
  void Awake() override {}
  void Start() override {}
  void SetupAnchors() override { ranSetupAnchors = true; }

  static bool IsiPhoneX() { return false; }
};

}  // namespace game
