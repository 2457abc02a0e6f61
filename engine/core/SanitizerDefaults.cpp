// Defaults for the sanitizer runtimes of the test build. The system libraries below make
// one-off allocations at initialisation that they never free; those are not our leaks.
// Referenced from Log.cpp so that every program that logs links this file.
namespace engine::detail {
void SanitizerDefaultsAnchor() {}
}  // namespace engine::detail

extern "C" {
// NOLINTNEXTLINE(bugprone-reserved-identifier)
const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libSDL2_mixer\n"
         "leak:libSDL2_ttf\n"
         "leak:libSDL2_image\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n"
         "leak:libpulse\n"
         "leak:libasound\n"
         "leak:libX11\n"
         // speech-dispatcher's client drops the error text of a failed connection; it is made
         // by glib's printf, past which the fast unwinder cannot walk, so only the C
         // library's frame names it.
         "leak:spd_open2\n"
         "leak:__vasprintf_internal\n";
}
}
