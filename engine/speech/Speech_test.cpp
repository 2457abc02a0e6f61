#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/speech/RecordingSpeech.h"
#include "engine/speech/Speech.h"
#include "engine/speech/SystemSpeech.h"

namespace engine {
namespace {

TEST(RecordingSpeech, KeepsSentencesWithTheirLanguageAndHandsOutOnlyNewOnes) {
  RecordingSpeech speech;
  speech.Say("one", false);
  speech.SetLanguage("fr");
  speech.Say("deux", true);
  std::vector<RecordingSpeech::Utterance> first = speech.TakeNew();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text, "one");
  EXPECT_EQ(first[0].language, "en");
  EXPECT_FALSE(first[0].interrupt);
  EXPECT_EQ(first[1].language, "fr");
  EXPECT_TRUE(first[1].interrupt);
  EXPECT_TRUE(speech.TakeNew().empty());
  speech.Say("trois", false);
  ASSERT_EQ(speech.TakeNew().size(), 1u);
  EXPECT_FALSE(speech.IsAudible());
}

TEST(RecordingSpeech, DropsTheOldestHalfWhenFullAndKeepsWhatWasNotTaken) {
  RecordingSpeech speech;
  for (size_t i = 0; i < RecordingSpeech::kMaxKept; ++i) speech.Say(std::to_string(i), false);
  speech.TakeNew();
  speech.Say("fresh", false);
  EXPECT_LE(speech.said().size(), RecordingSpeech::kMaxKept);
  const std::vector<RecordingSpeech::Utterance> fresh = speech.TakeNew();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].text, "fresh");
}

// A speech service of the test's own: the system's configuration with the sound going to
// ALSA's null device, since a machine without a sound card (a build server) stalls the
// service's sound output after the first sentence. Run on a socket of its own, so that it
// neither meets nor disturbs a service the user runs.
class PrivateSpeechService {
 public:
  PrivateSpeechService() {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("tess-speechd-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_ / "conf");
    fs::copy("/etc/speech-dispatcher", dir_ / "conf", fs::copy_options::recursive, ec);
    if (ec || !fs::exists(dir_ / "conf" / "speechd.conf")) return;
    std::ofstream(dir_ / "conf" / "speechd.conf", std::ios::app)
        << "\nAudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n";
    socket_ = (dir_ / "speechd.sock").string();
    const std::string conf = (dir_ / "conf").string(), pid = (dir_ / "speechd.pid").string(),
                      logs = (dir_ / "log").string();
    std::vector<std::string> args = {"speech-dispatcher",
                                     "-s",
                                     "-C",
                                     conf,
                                     "-c",
                                     "unix_socket",
                                     "-S",
                                     socket_,
                                     "-P",
                                     pid,
                                     "-L",
                                     logs,
                                     "-t",
                                     "60"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&child_, "speech-dispatcher", nullptr, nullptr, argv.data(), environ) != 0) {
      child_ = -1;
      return;
    }
    for (int i = 0; i < 100 && !fs::exists(socket_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (fs::exists(socket_)) ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_).c_str(), 1);
  }
  ~PrivateSpeechService() {
    ::unsetenv("SPEECHD_ADDRESS");
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool started() const { return child_ > 0 && std::filesystem::exists(socket_); }

 private:
  std::filesystem::path dir_;
  std::string socket_;
  pid_t child_ = -1;
};

// The real service: skipped only when the service itself cannot be started. A client library
// that cannot be loaded is a fault of the installation (scripts/setup installs it).
TEST(SystemSpeech, SpeaksThroughTheSpeechService) {
  PrivateSpeechService service;
  if (!service.started()) GTEST_SKIP() << "speech-dispatcher could not be started here";
  SystemSpeech speech("tessaroon-test");
  EXPECT_EQ(speech.status(), SystemSpeech::Status::Idle);
  speech.SetLanguage("en");
  speech.Say("Tessaroon speech check", true);
  constexpr double kPatience = 20;
  SystemSpeech::Status status = speech.WaitUntilSent(kPatience);
  ASSERT_NE(status, SystemSpeech::Status::LibraryMissing) << "libspeechd could not be loaded";
  ASSERT_EQ(status, SystemSpeech::Status::Connected);
  EXPECT_TRUE(speech.IsAudible());
  // Another language, and sentences that cut each other off, on the same connection.
  speech.SetLanguage("de");
  for (const char* text : {"Ein zweiter Satz", "und ein dritter"}) speech.Say(text, true);
  EXPECT_EQ(speech.WaitUntilSent(kPatience), SystemSpeech::Status::Connected);
  speech.Stop();
  speech.WaitUntilSent(kPatience);
}

TEST(SystemSpeech, AServiceThatIsNotThereLeavesTheGameSilentNotStuck) {
  ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/tessaroon-speechd.sock", 1);
  SystemSpeech speech("tessaroon-test");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) speech.Say("sentence " + std::to_string(i), i % 2 == 0);
  // Queuing never waits for the service.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  const SystemSpeech::Status status = speech.WaitUntilSent(20);
  ::unsetenv("SPEECHD_ADDRESS");
  EXPECT_NE(status, SystemSpeech::Status::LibraryMissing) << "libspeechd could not be loaded";
  EXPECT_EQ(status, SystemSpeech::Status::Unreachable);
  EXPECT_FALSE(speech.IsAudible());
}

}  // namespace
}  // namespace engine
