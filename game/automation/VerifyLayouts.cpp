/*
 * Checks every layout a source lists against the pinned hashes, deals from the well-formed ones,
 * and turns the findings into a report and an exit code. The command line entry parses the flags
 * and picks a source, either the packaged resources or a folder, which the check then uses without
 * knowing which it is. Worker threads claim layouts by index and fill one outcome slot each, while
 * the calling thread takes the slots in list order, so it alone writes to the streams and adds up
 * the totals. The source's read function is called from several threads at once.
 */
#include "game/automation/VerifyLayouts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/TextFiles.h"
#include "engine/res/Resources.h"
#include "game/automation/CliArgs.h"
#include "game/automation/CliCommands.h"
#include "game/automation/LayoutDeal.h"
#include "game/automation/LayoutManifest.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/automation/TilesetFaces.h"

namespace game::automation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = "manifest.txt";
constexpr int64_t kProgressEvery = 250;

std::optional<std::string> ReadFile(const fs::path& path) {
  return engine::ReadFile(path.string());
}

// All problems of one layout, one per line; empty when it passes.
std::vector<std::string> CheckLayout(const std::string& name, const std::string& text,
                                     const LayoutManifest& manifest, const VerifyOptions& options,
                                     int32_t faces, VerifyTotals& totals) {
  std::vector<std::string> problems;
  const rules::LayoutRead read = rules::ReadLayout(text);
  for (const rules::LayoutIssue& issue : read.issues) {
    problems.push_back(rules::DescribeLayoutIssue(issue));
  }
  auto pinned = manifest.hashes.find(name);
  // The hash is of what could be read, so a malformed layout can be reported here as well as for
  // its issues.
  const std::string hash = rules::LayoutHashHex(read.layout);
  if (pinned == manifest.hashes.end()) {
    problems.push_back("not in the manifest (hash " + hash + ")");
  } else if (pinned->second != hash) {
    problems.push_back("changed: the manifest pins " + pinned->second + ", the layout hashes " +
                       hash);
  }
  if (!read.ok()) return problems;  // a malformed layout is not dealt
  for (int32_t k = 0; k < options.deals; ++k) {
    // With seed 5 and 3 deals the seeds are 5, 6 and 7. A bad deal does not end the loop, so each
    // failing seed gets its own line.
    const uint64_t seed = options.seed + static_cast<uint64_t>(k);
    const LayoutDeal deal = DealLayout(read.layout, name, options.tileset, faces, seed);
    // These totals belong to one layout's outcome, not to the whole run, so the threads add to
    // them without a lock.
    ++totals.deals;
    totals.restarts += deal.result.totalRestarts;
    // A fall-back is counted but is not a problem in itself; the layout fails only if the dealt
    // board does not clear.
    if (deal.result.fallback != rules::DealFallback::None) ++totals.fallbacks;
    const std::string why = CheckDealClears(deal, faces);
    if (!why.empty()) problems.push_back("deal --seed " + std::to_string(seed) + ": " + why);
  }
  return problems;
}

}  // namespace

// Both functions hold the same shared resources, which keeps them alive after this returns. The
// manifest is read here, the layouts only when asked for.
LayoutSource PackagedLayouts() {
  auto resources = std::make_shared<engine::Resources>();
  LayoutSource source;
  source.list = [resources] {
    std::vector<std::string> names = resources->List("boards", true);
    // The manifest lies among the layouts and would otherwise be checked as one.
    std::erase(names, std::string(kManifest));
    return names;
  };
  source.read = [resources](const std::string& name) {
    return resources->ReadText("boards/" + name);
  };
  source.manifest = resources->ReadText(std::string("boards/") + kManifest);
  return source;
}

LayoutSource FolderLayouts(const std::string& dir, const std::string& manifestPath) {
  LayoutSource source;
  source.list = [dir] {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception, and the run then reports that no layouts were found.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      // Relative, with forward slashes on every platform, so that the name matches a manifest key
      // such as "standard/001".
      std::string name = fs::relative(it->path(), dir).generic_string();
      if (name != kManifest) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
  };
  source.read = [dir](const std::string& name) { return ReadFile(fs::path(dir) / name); };
  source.manifest =
      ReadFile(manifestPath.empty() ? fs::path(dir) / kManifest : fs::path(manifestPath));
  return source;
}

VerifyTotals VerifyLayouts(const LayoutSource& source, const VerifyOptions& options,
                           std::ostream& report, std::ostream& progress) {
  VerifyTotals totals;
  // The command line refuses an unknown tile set before this point, so the 42 serves only other
  // callers.
  const int32_t faces = TilesetFaceCount(options.tileset).value_or(42);
  LayoutManifest manifest;
  if (source.manifest) {
    manifest = ReadLayoutManifest(*source.manifest);
  } else {
    manifest.errors.push_back("there is no manifest");
  }
  for (const std::string& e : manifest.errors) report << "manifest: " << e << '\n';
  totals.otherErrors = static_cast<int64_t>(manifest.errors.size());

  const std::vector<std::string> names = source.list();
  const std::set<std::string> present(names.begin(), names.end());
  // An empty list counts as an error, or a wrong folder could pass with nothing checked.
  if (names.empty()) {
    report << "no layouts found\n";
    ++totals.otherErrors;
  }
  // The layouts are checked on a pool of threads, each taking the next unclaimed one; the
  // results are written in the order of the names as they become ready, so the report is the
  // same whatever the number of threads. Each deal has its own seeded stream and board.
  struct Outcome {
    std::vector<std::string> problems;
    VerifyTotals totals;
    bool ready = false;
  };
  // Sized once and never grown while the threads run, so a slot stays where it is.
  std::vector<Outcome> outcomes(names.size());
  std::mutex mutex;
  std::condition_variable readyOne;
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to one thread only; a thread ends when its claim is
    // past the last name.
    for (size_t i = next++; i < names.size(); i = next++) {
      Outcome out;
      if (std::optional<std::string> text = source.read(names[i])) {
        out.problems = CheckLayout(names[i], *text, manifest, options, faces, out.totals);
      } else {
        out.problems.push_back("cannot be read");
      }
      // Reading and dealing are done by now; the lock covers just handing the outcome over.
      std::lock_guard lock(mutex);
      out.ready = true;
      outcomes[i] = std::move(out);
      readyOne.notify_one();
    }
  };
  // The core count may be reported as 0, which the lower bound raises to 1. With 8 jobs and 3
  // layouts 3 threads run. The inner max keeps the upper bound from falling below the lower one
  // when there are no names.
  const size_t threads = std::clamp<size_t>(
      options.jobs > 0 ? static_cast<size_t>(options.jobs) : std::thread::hardware_concurrency(), 1,
      std::max<size_t>(1, names.size()));
  // Declared after everything the threads use, so on an exception they are joined before any of it
  // is destroyed.
  std::vector<std::jthread> pool;
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  for (size_t i = 0; i < names.size(); ++i) {
    Outcome out;
    {
      std::unique_lock lock(mutex);
      // Layouts finish in any order: if the second is ready first, this still waits for the first.
      readyOne.wait(lock, [&] { return outcomes[i].ready; });
      out = std::move(outcomes[i]);
    }
    totals.deals += out.totals.deals;
    totals.restarts += out.totals.restarts;
    totals.fallbacks += out.totals.fallbacks;
    for (const std::string& p : out.problems) report << names[i] << ": " << p << '\n';
    // A layout counts once, however many problems it has.
    if (!out.problems.empty()) ++totals.failed;
    if (++totals.layouts % kProgressEvery == 0) {
      progress << "verify-layouts: " << totals.layouts << " of " << names.size() << " layouts\n"
               << std::flush;
    }
  }
  pool.clear();
  // A published layout may never go away: its players' progress is keyed by its name.
  for (const auto& [name, hash] : manifest.hashes) {
    // A missing layout adds to the failed count but not to the layouts, so failed can be the
    // larger number.
    if (!present.count(name)) {
      report << name << ": in the manifest but missing\n";
      ++totals.failed;
    }
  }
  return totals;
}

// The other errors are not in this line, so a run can end with "failed: 0" and still return 1.
std::string VerifySummary(const VerifyTotals& t) {
  return "layouts: " + std::to_string(t.layouts) + ", deals: " + std::to_string(t.deals) +
         ", restarts: " + std::to_string(t.restarts) +
         ", fallbacks: " + std::to_string(t.fallbacks) + ", failed: " + std::to_string(t.failed);
}

// Returns 0 when all passes, 1 when the check finds a problem and 2 for bad arguments. Problems
// and the summary go to `out`, progress and usage to `err`.
int RunVerifyLayoutsCli(const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err) {
  VerifyOptions options;
  LayoutSource source;
  try {
    CliArgs args =
        ParseCliArgs(words, {"--deals", "--seed", "--boards", "--manifest", "--tileset", "--jobs"});
    if (!args.positional.empty()) throw ScriptError("unexpected '" + args.positional[0] + "'");
    // 0 is allowed and checks only the form and the manifest.
    if (auto k = args.Flag("--deals"))
      options.deals = static_cast<int32_t>(ParseInteger(*k, 0, 100000));
    if (auto n = args.Flag("--seed")) options.seed = ParseSeed(*n);
    if (auto j = args.Flag("--jobs")) options.jobs = static_cast<int32_t>(ParseInteger(*j, 1, 256));
    if (auto t = args.Flag("--tileset")) {
      if (!TilesetFaceCount(*t)) throw ScriptError("no tile set named '" + *t + "'");
      options.tileset = *t;
    }
    const auto boards = args.Flag("--boards");
    const auto manifest = args.Flag("--manifest");
    if (manifest && !boards) throw ScriptError("--manifest goes with --boards");
    source = boards ? FolderLayouts(*boards, manifest.value_or("")) : PackagedLayouts();
  } catch (const ScriptError& e) {
    err << "verify-layouts: " << e.what() << '\n'
        << "usage: verify-layouts [--deals K] [--seed N] [--jobs J] [--boards DIR [--manifest "
           "FILE]]\n";
    return 2;
  }
  const VerifyTotals totals = VerifyLayouts(source, options, out, err);
  out << VerifySummary(totals) << '\n';
  return totals.ok() ? 0 : 1;
}

}  // namespace game::automation
