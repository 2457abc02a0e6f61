// The online parts' dump fields, named as the game names them: the download manager's queue,
// slots and counts ("downloads"), the feed's state ("network") and the error reports of the
// run ("errorReports"). Each is null while its component does not exist.
#include <string>

#include "engine/json/Json.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/download/ItemDownloadManager.h"
#include "game/online/QuorvinExceptionHandler.h"
#include "game/online/QuorvinNetwork.h"

namespace game::automation {

namespace {

using engine::Json;

// One download as an object, or null for an empty pointer, so a slot holding no item still has its
// key in the dump.
Json ItemJson(const std::shared_ptr<DownloadManagerItem>& item) {
  if (!item) return Json();
  Json o = Json::MakeObject();
  o.Set("url", Json(item->url));
  o.Set("retryCount", Json(item->retryCount));
  // An item without a cached path is reported as not cached, without asking IsCached.
  o.Set("cached", Json(!item->cachedPath.empty() && DownloadManager::IsCached(item->cachedPath)));
  o.Set("previousProgress", Json(static_cast<double>(item->previousProgress)));
  return o;
}

Json DownloadsJson(const ItemDownloadManager& m) {
  Json queue = Json::MakeArray();
  // Items keep the order of the list, and an empty entry stays as null, so positions in the dump
  // match those in the queue.
  for (const auto& item : m.listDownloads) queue.Push(ItemJson(item));
  Json o = Json::MakeObject();
  o.Set("listDownloads", std::move(queue));
  o.Set("thread1", ItemJson(m.thread1));
  o.Set("thread2", ItemJson(m.thread2));
  o.Set("thread3", ItemJson(m.thread3));
  o.Set("cleanMemoryCounter", Json(m.cleanMemoryCounter));
  o.Set("completed", Json(m.completedCount));
  o.Set("failed", Json(m.failedCount));
  o.Set("retried", Json(m.retriedCount));
  o.Set("memoryCleanups", Json(m.memoryCleanups));
  o.Set("cacheWriteErrors", Json(m.cacheWriteErrors));
  return o;
}

// Copies the feed's state as it stands. Two entries are not plain members: downloadingFile is only
// whether it is active, and FeedAdsCheckUsage comes from a getter.
Json NetworkJson(const QuorvinNetwork& n) {
  Json o = Json::MakeObject();
  o.Set("lastCheckTime", Json(static_cast<double>(n.lastCheckTime)));
  o.Set("downloadingFile", Json(n.downloadingFile.active()));
  o.Set("lastResult", Json(n.lastResult));
  o.Set("feedRequests", Json(n.feedRequests));
  o.Set("codeRequests", Json(n.codeRequests));
  o.Set("FeedAdsCheckUsage", Json(n.GetAdCheckUsage()));
  o.Set("houseInterstitialText", Json(n.houseInterstitialText));
  o.Set("houseBannerText", Json(n.houseBannerText));
  return o;
}

Json ReportsJson(const QuorvinExceptionHandler& h) {
  Json posted = Json::MakeArray();
  for (const auto& fields : h.postedReports) {
    Json report = Json::MakeObject();
    for (const auto& [name, value] : fields) {
      // Only these three fields of a report are shown. One with Error, Data and some other field
      // gives an object of two entries, and one with none of the three still takes its place as an
      // empty object.
      if (name == "Error" || name == "StackTrace" || name == "Data") report.Set(name, Json(value));
    }
    posted.Push(std::move(report));
  }
  Json o = Json::MakeObject();
  // Logged exceptions appear as a count, while posted reports are listed one by one.
  o.Set("LoggedExceptions", Json(static_cast<int32_t>(h.LoggedExceptions.size())));
  o.Set("output", Json(h.output));
  o.Set("result", Json(h.result));
  o.Set("reports", std::move(posted));
  return o;
}

}  // namespace

// Registering only stores the functions. Each looks its component up again at every dump, so one
// created or gone since the last dump shows correctly, and no pointer is held between dumps.
void RegisterOnlineCommands(ScriptRegistry& r) {
  r.AddDumpField("downloads", [](ScriptSession& s) {
    const ItemDownloadManager* m = s.app().globals().downloadManager.Get();
    return m ? DownloadsJson(*m) : Json();
  });
  r.AddDumpField("network", [](ScriptSession& s) {
    const QuorvinNetwork* n = s.app().globals().quorvinNetwork.Get();
    return n ? NetworkJson(*n) : Json();
  });
  r.AddDumpField("errorReports", [](ScriptSession& s) {
    const QuorvinExceptionHandler* h = s.app().globals().exceptionHandler.Get();
    return h ? ReportsJson(*h) : Json();
  });
}

}  // namespace game::automation
