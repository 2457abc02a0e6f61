// The online parts as this scene shows them: the feed's notices and the rating prompt in the
// message box, download failures in the popup, the rating page for the box's "yes".
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneMain.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"

namespace game {

void SceneMain::ConnectOnline() {
  using T = MessageBoxBehaviour::MSGBOX_TYPE;
  MessageBoxBehaviour* box = TheMessageBoxBehaviour;
  if (QuorvinNetwork* network = QuorvinNetwork::Instance()) {
    network->hooks.showMessage = [box](const std::string& message, const std::string& button) {
      box->Show(T::OK, message, button, "", "", nullptr);
    };
    network->hooks.showRateMessage = [box] { box->Show(T::RATE, "", "", "", "", nullptr); };
    box->hooks.rateReviewUrl = [] {
      QuorvinNetwork* n = QuorvinNetwork::Instance();
      return n ? n->GetUrlRateReview() : std::string();
    };
  }
  if (ItemDownloadManager* downloads = ItemDownloadManager::Instance()) {
    PopupMessageBehaviour* popup = ThePopupMessageBehaviour;
    downloads->hooks.showPopup = [popup](const std::string& message, const std::string& icon) {
      popup->Show(message, icon, false, false, nullptr);
    };
  }
}

void SceneMain::DisconnectOnline() {
  if (QuorvinNetwork* network = QuorvinNetwork::Instance()) {
    network->hooks.showMessage = nullptr;
    network->hooks.showRateMessage = nullptr;
  }
  if (ItemDownloadManager* downloads = ItemDownloadManager::Instance()) {
    downloads->hooks.showPopup = nullptr;
  }
}

void SceneMain::AskRate() {
  if (QuorvinNetwork* network = QuorvinNetwork::Instance()) network->AskRate(true);
}

}  // namespace game
