#pragma once
// The engine's Services (declared in engine/scene/Services.h, below the folders of the
// backends) with the header of every service, for code that uses several of them.
#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/Services.h"
#include "engine/speech/Speech.h"
#include "engine/store/PrefsStore.h"
#include "engine/tween/Tweens.h"
