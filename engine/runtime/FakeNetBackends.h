#pragma once
// Backends for a test that talks to the network: the scripted HTTP client and a fake device,
// handed to the runtime, with pointers kept so that the test can answer requests and read what
// was sent. The runtime owns both; the pointers live as long as it does.
#include <memory>
#include <string>

#include "engine/device/Device.h"
#include "engine/net/FakeHttp.h"
#include "engine/runtime/Runtime.h"

namespace engine {

inline Backends FakeNetBackends(FakeHttp*& http, FakeDevice*& device,
                                std::string data_folder = {}) {
  Backends b;
  auto h = std::make_unique<FakeHttp>();
  auto d = std::make_unique<FakeDevice>(std::move(data_folder));
  http = h.get();
  device = d.get();
  b.http = std::move(h);
  b.device = std::move(d);
  return b;
}

// The same without a pointer to the device.
inline Backends FakeNetBackends(FakeHttp*& http, std::string data_folder = {}) {
  FakeDevice* device = nullptr;
  return FakeNetBackends(http, device, std::move(data_folder));
}

}  // namespace engine
