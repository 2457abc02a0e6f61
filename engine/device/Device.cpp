#include "engine/device/Device.h"

namespace engine {
namespace {
class Fake : public Device {
 public:
  explicit Fake(std::string d) : dir_(std::move(d)) {}
  std::string DataFolder() const override { return dir_; }

 private:
  std::string dir_;
};
}  // namespace
std::unique_ptr<Device> MakeFakeDevice(std::string d) { return std::make_unique<Fake>(std::move(d)); }
}  // namespace engine
