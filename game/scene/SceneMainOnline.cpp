// The online parts as this scene shows them: the feed's notices and the rating prompt in the
// message box, download failures in the popup, the rating page for the box's "yes".
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinNetwork.h"
#include "game/scene/SceneMain.h"
#include "game/ui/MessageBoxBehaviour.h"
#include "game/ui/PopupMessageBehaviour.h"

namespace game {

// Joins the online services held by the globals to this scene's message box and popup by
// installing callbacks, and skips a service that is absent. The callbacks hold plain pointers to
// the scene's panels, so DisconnectOnline has to run before those panels go away. AskRate goes the
// other way, from the scene to the network.
void SceneMain::ConnectOnline() {
  using T = MessageBoxBehaviour::MSGBOX_TYPE;
  MessageBoxBehaviour* box = TheMessageBoxBehaviour;
  Globals& g = AppOf(*this).globals();
  if (QuorvinNetwork* network = g.quorvinNetwork.Get()) {
    network->hooks.showMessage = [box](const std::string& message, const std::string& button) {
      box->Show(T::OK, message, button, "", "", nullptr);
    };
    network->hooks.showRateMessage = [box] { box->Show(T::RATE, "", "", "", "", nullptr); };
    // The network is looked up again at the moment the address is wanted, not captured; with none
    // there, the address is empty.
    box->hooks.rateReviewUrl = [&g] {
      QuorvinNetwork* n = g.quorvinNetwork.Get();
      return n ? n->GetUrlRateReview() : std::string();
    };
  }
  if (ItemDownloadManager* downloads = g.downloadManager.Get()) {
    PopupMessageBehaviour* popup = ThePopupMessageBehaviour;
    downloads->hooks.showPopup = [popup](const std::string& message, const std::string& icon) {
      popup->Show(message, icon, false, false, nullptr);
    };
  }
}

// Clears the hooks that hold the box and popup pointers, so a service that lives longer than the
// scene cannot call into destroyed panels.
void SceneMain::DisconnectOnline() {
  Globals& g = AppOf(*this).globals();
  if (QuorvinNetwork* network = g.quorvinNetwork.Get()) {
    network->hooks.showMessage = nullptr;
    network->hooks.showRateMessage = nullptr;
  }
  if (ItemDownloadManager* downloads = g.downloadManager.Get()) {
    downloads->hooks.showPopup = nullptr;
  }
}

// Without a network the request is simply dropped.
void SceneMain::AskRate() {
  if (QuorvinNetwork* network = AppOf(*this).globals().quorvinNetwork.Get()) {
    network->AskRate(true);
  }
}

}  // namespace game
