#pragma once
// What the game may ask of the device.
#include <memory>
#include <string>

namespace engine {

class Device {
 public:
  virtual ~Device() = default;
  virtual std::string DataFolder() const = 0;
};

std::unique_ptr<Device> MakeFakeDevice(std::string data_folder);

}  // namespace engine
