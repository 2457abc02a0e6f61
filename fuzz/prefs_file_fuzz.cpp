// Any bytes as the text of the preferences file: reading must never crash, must agree with
// the JSON reader (the store reads plain files by a quicker path of its own), and whatever
// reads as preferences must come back unchanged through a write, written as the JSON writer
// writes it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/store/FileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::PrefsFileRead read = engine::DecodePrefsText(text);

  const engine::Json::ParseResult parsed = engine::Json::Parse(text);
  const engine::Json::Object* object = parsed ? parsed.value->AsObject() : nullptr;
  if ((read.status == engine::PrefsFileRead::Status::Read) != (object != nullptr)) std::abort();
  if (!object) return 0;
  engine::PrefsValues values;
  size_t skipped = 0;
  for (const auto& [k, v] : *object) {
    if (const std::string* s = v.AsString()) {
      values[k] = *s;
    } else {
      ++skipped;
    }
  }
  if (values != read.values || skipped != read.skipped.size()) std::abort();

  const std::string written = engine::EncodePrefsText(read.values);
  engine::Json j = engine::Json::MakeObject();
  for (const auto& [k, v] : read.values) j.Set(k, v);
  if (written != j.Dump()) std::abort();
  const engine::PrefsFileRead again = engine::DecodePrefsText(written);
  if (again.status != engine::PrefsFileRead::Status::Read || again.values != read.values) {
    std::abort();
  }
  return 0;
}
