#pragma once
// The device as Linux reports it.
#include <memory>
#include <string>

#include "engine/device/Device.h"

namespace engine {

// `data_folder` empty: the default folder (DefaultDataFolder). The folder is created here.
// Without `network` no server is ever probed and nothing is reachable (an offline run).
// Without `openUrls` an address to open is only logged (runs without a window must never start
// a browser on the machine that runs them).
std::unique_ptr<Device> MakeSystemDevice(std::string data_folder = {}, bool network = true,
                                         bool openUrls = true);

}  // namespace engine
