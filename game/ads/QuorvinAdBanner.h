#pragma once
// The house banner: a picture of the maker's feed that opens an address when clicked. It is
// made ready (its picture fetched) but no screen shows its panel; the finished screen only
// hides it. A click remembers the promotion ("BannerAlreadyClicked").
#include <functional>
#include <memory>
#include <string>

#include "game/ads/HousePicture.h"

namespace engine {
class Texture;
}

namespace game {

class AdPicture;

class QuorvinAdBanner : public HousePicture {
 public:
  static constexpr const char* KEY_ALREADY_CLICKED = "BannerAlreadyClicked";

  AdPicture* MaterialBannerAd = nullptr;
  bool IsReady = false;
  std::string PromoId, openUrl, imageUrl;
  std::function<void(const std::string& name, const std::string& parameter)> analytics;

  // Builds the picture under this component's node (the panel node), which stays hidden.
  void Build();

  void ProcessTextFile(const std::string& text);
  void ProcessImageFile(std::shared_ptr<engine::Texture> image) override;
  void ButtonClickedAd();
  void SetClicked();
};

}  // namespace game
