#pragma once
// A small JSON value for the game layer: null, bool, 64-bit integer, double, string, array
// and object (members kept in insertion order). Parsing never throws and never crashes on any
// input; it reports an error text instead. No third-party type appears here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Json {
 public:
  enum class Type { Null, Bool, Int, Double, String, Array, Object };
  using Array = std::vector<Json>;
  using Object = std::vector<std::pair<std::string, Json>>;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : v_(b) {}
  Json(int i) : v_(static_cast<int64_t>(i)) {}
  Json(int64_t i) : v_(i) {}
  Json(long long i) : v_(static_cast<int64_t>(i)) {}
  Json(unsigned i) : v_(static_cast<int64_t>(i)) {}
  // Sizes and counts; beyond the 64-bit signed range the value is kept as a double.
  Json(unsigned long u);
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(Array a) : v_(std::move(a)) {}
  Json(Object o) : v_(std::move(o)) {}
  static Json MakeArray() { return Json(Array{}); }
  static Json MakeObject() { return Json(Object{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool IsNull() const { return type() == Type::Null; }
  bool IsBool() const { return type() == Type::Bool; }
  bool IsInt() const { return type() == Type::Int; }
  bool IsDouble() const { return type() == Type::Double; }
  bool IsNumber() const { return IsInt() || IsDouble(); }
  bool IsString() const { return type() == Type::String; }
  bool IsArray() const { return type() == Type::Array; }
  bool IsObject() const { return type() == Type::Object; }

  // Typed reads; nullopt when the value is of another type (an Int reads as a double too).
  std::optional<bool> AsBool() const;
  std::optional<int64_t> AsInt() const;
  std::optional<double> AsDouble() const;
  const std::string* AsString() const;
  const Array* AsArray() const;
  Array* AsArray();
  const Object* AsObject() const;
  Object* AsObject();

  // Object access: the member's value, or null when absent or not an object.
  const Json* Find(const std::string& key) const;
  // Sets (replacing) a member; turns a null value into an object first.
  void Set(const std::string& key, Json value);
  // Appends to an array; turns a null value into an array first.
  void Push(Json value);
  size_t Size() const;

  // Compact text. Doubles are written so that they read back to the same value.
  std::string Dump() const;

  struct ParseResult;
  // At most `max_depth` nested arrays/objects.
  static ParseResult Parse(std::string_view text, int max_depth = 64);

  friend bool operator==(const Json& a, const Json& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

struct Json::ParseResult {
  std::optional<Json> value;
  std::string error;  // empty on success
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace engine
