#pragma once
// Form bodies (application/x-www-form-urlencoded) as the game posts them.
//
// The decoder is strict: a malformed escape or a field that comes twice refuses the whole
// body, so that no two readers of one request can see different values.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace protocol {

class FormFields {
 public:
  using Field = std::pair<std::string, std::string>;

  void Add(std::string name, std::string value);
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const std::vector<Field>& All() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

// Percent escapes and '+' for a blank. Nullopt for a bad escape or a repeated field name.
std::optional<FormFields> DecodeForm(std::string_view body);
std::string EncodeForm(const FormFields& fields);
std::string UrlEncode(std::string_view text);

}  // namespace protocol
