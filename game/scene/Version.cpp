#include "game/scene/Version.h"
