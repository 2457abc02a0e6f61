/*
 * Keeps a backend class local to this source and exposes only a factory.
 */
#include "engine/audio/Audio.h"

namespace engine {
namespace {
class Silent : public AudioBackend {};
}  // namespace
std::unique_ptr<AudioBackend> MakeSilentAudio() { return std::make_unique<Silent>(); }
}  // namespace engine
