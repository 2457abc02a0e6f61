/*
 * Build comes first, since it makes the picture that a fetched texture is put on. A feed text is
 * parsed, its picture fetched, and the banner becomes ready when the picture arrives; a click
 * reports, remembers and opens the promotion, in that order.
 */
#include "game/ads/QuorvinAdBanner.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdRules.h"
#include "game/ads/AdViews.h"
#include "game/ads/HouseAdsCommon.h"
#include "game/ads/HousePromo.h"

namespace game {

void QuorvinAdBanner::Build() {
  engine::Node* picture = node().CreateChild("MaterialBannerAd");
  picture->layer = engine::kLayerInterface;
  MaterialBannerAd = picture->AddComponent<AdPicture>();
}

void QuorvinAdBanner::ProcessTextFile(const std::string& text) {
  const auto promo = ads::ParseBannerPromo(text, ads::LanguageOf(*this),
                                           ads::AnsweredList(*this, KEY_ALREADY_CLICKED));
  if (!promo) return;
  PromoId = promo->promoId;
  openUrl = promo->openUrl;
  imageUrl = promo->imageUrl;
  if (imageUrl.empty()) return;
  FetchPicture(imageUrl);
}

void QuorvinAdBanner::ProcessImageFile(std::shared_ptr<engine::Texture> image) {
  if (!MaterialBannerAd || !image) return;
  // Half a unit for each pixel: an 80 by 40 picture is drawn 40 by 20. The size is read before the
  // texture is moved away below.
  MaterialBannerAd->size = {static_cast<float>(image->width()) / 2,
                            static_cast<float>(image->height()) / 2};
  MaterialBannerAd->texture = std::move(image);
  IsReady = true;
}

void QuorvinAdBanner::ButtonClickedAd() {
  if (analytics) analytics("Banner Ad Clicked", ads::Trim(PromoId));
  SetClicked();
  ads::OpenPromoUrl(*this, openUrl);
}

void QuorvinAdBanner::SetClicked() {
  // The id is stored as parsed, not trimmed as for analytics, so the same feed line is found
  // again.
  ads::AppendAnswered(*this, KEY_ALREADY_CLICKED, PromoId);
  IsReady = false;
}

}  // namespace game
