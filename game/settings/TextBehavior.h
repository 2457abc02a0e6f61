#pragma once
// A localised text label: shows the text of `TextID` on the text label of its node, and takes
// it again whenever the language changes (every TextBehavior registers itself with Globals,
// which walks the registry on a change).
//
// The label is looked up on the node at each refresh instead of being held: a label added
// after this component, or removed from the node, is then handled without a dangling pointer.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class TextBehavior : public engine::Component {
 public:
  TextBehavior() = default;
  explicit TextBehavior(std::string textId) : TextID(std::move(textId)) {}

  // The ID to show; set in the scene.
  std::string TextID;
  // The text last fetched.
  std::string tempText;

  // Registers with Globals::Get().ListLocalizeText.
  void Awake() override;
  void Start() override { SetLocalizedText(); }

  // Fetches the text of TextID from the text manager and puts it on the label, if any.
  void SetLocalizedText();

  // The text label of this node, or null.
  engine::TextLabel* label() const;
};

}  // namespace game
