/*
 * Implements the JSON value, its writer and its reader. Dump walks the value recursively through
 * DumpValue, which appends to one shared string. Parse runs the nlohmann SAX parser over the text,
 * and Builder turns its events into values: opening a container pushes it on a stack, closing one
 * pops it and adds it to its parent. Failures come back as error text in the ParseResult.
 */
#include "engine/json/Json.h"

#include <unordered_map>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/core/Utf8.h"

namespace engine {

// 9223372036854775807 still fits and stays an Int; one more becomes a double and may lose low
// digits.
Json::Json(unsigned long u) {
  if (u <= static_cast<unsigned long>(std::numeric_limits<int64_t>::max())) {
    v_ = static_cast<int64_t>(u);
  } else {
    v_ = static_cast<double>(u);
  }
}

std::optional<bool> Json::AsBool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

// Doubles are not converted, not even whole ones: 3.0 gives nullopt.
std::optional<int64_t> Json::AsInt() const {
  if (const int64_t* i = std::get_if<int64_t>(&v_)) return *i;
  return std::nullopt;
}

std::optional<double> Json::AsDouble() const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  // Integers beyond 2^53 may round: 9007199254740993 reads as 9007199254740992.
  if (const int64_t* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return std::nullopt;
}

const std::string* Json::AsString() const {
  return std::get_if<std::string>(&v_);
}
const Json::Array* Json::AsArray() const {
  return std::get_if<Array>(&v_);
}
Json::Array* Json::AsArray() {
  return std::get_if<Array>(&v_);
}
const Json::Object* Json::AsObject() const {
  return std::get_if<Object>(&v_);
}
Json::Object* Json::AsObject() {
  return std::get_if<Object>(&v_);
}

// A linear search. The pointer refers into this object's storage, so adding a member may leave it
// dangling. A member holding JSON null gives a non-null pointer, unlike an absent one.
const Json* Json::Find(const std::string& key) const {
  const Object* o = AsObject();
  if (!o) return nullptr;
  for (const auto& [k, v] : *o) {
    if (k == key) return &v;
  }
  return nullptr;
}

// A replaced member keeps its place in the order. On a value that is neither null nor an object,
// the call does nothing and the new value is dropped.
void Json::Set(const std::string& key, Json value) {
  if (IsNull()) v_ = Object{};
  Object* o = AsObject();
  if (!o) return;
  for (auto& [k, v] : *o) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  o->emplace_back(key, std::move(value));
}

void Json::Push(Json value) {
  if (IsNull()) v_ = Array{};
  // Any other type is left as it is and the value is dropped.
  if (Array* a = AsArray()) a->push_back(std::move(value));
}

// Counts direct elements or members only; null, strings and numbers give 0.
size_t Json::Size() const {
  if (const Array* a = AsArray()) return a->size();
  if (const Object* o = AsObject()) return o->size();
  return 0;
}

namespace {

// JSON text is UTF-8: a byte that is no part of a well-formed sequence is written as U+FFFD,
// so whatever a string holds, the output reads back.
void DumpString(const std::string& s, std::string& out) {
  out += '"';
  ForEachUtf8(
      s,
      [&](std::string_view piece, char32_t cp) {
        if (cp >= 0x80) {
          out += piece;
          return;
        }
        // Below 0x80 a character is a single byte, so the first byte is all of it.
        const char c = piece[0];
        switch (c) {
          case '"':
            out += "\\\"";
            break;
          case '\\':
            out += "\\\\";
            break;
          case '\n':
            out += "\\n";
            break;
          case '\r':
            out += "\\r";
            break;
          case '\t':
            out += "\\t";
            break;
          case '\b':
            out += "\\b";
            break;
          case '\f':
            out += "\\f";
            break;
          default:
            if (cp < 0x20) {
              out += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
            } else {
              out += c;
            }
        }
      },
      [&](unsigned char) { out += "\xEF\xBF\xBD"; });
  out += '"';
}

// Shortest text that reads back to the same double, always with a fraction or an exponent so
// that it reads back as a double and not as an integer. JSON has no infinities: they become
// null.
void DumpDouble(double d, std::string& out) {
  // Catches NaN as well, which JSON cannot express either.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  std::string t = fmt::format("{}", d);
  // Text without a point or exponent, such as "3", becomes "3.0"; "1e+30" is left alone.
  if (t.find_first_of(".eE") == std::string::npos) t += ".0";
  out += t;
}

void DumpValue(const Json& j, std::string& out) {
  // The type decides which accessor is called, so the optionals and pointers dereferenced below
  // are never empty.
  switch (j.type()) {
    case Json::Type::Null:
      out += "null";
      break;
    case Json::Type::Bool:
      out += *j.AsBool() ? "true" : "false";
      break;
    case Json::Type::Int:
      out += fmt::format("{}", *j.AsInt());
      break;
    case Json::Type::Double:
      DumpDouble(*j.AsDouble(), out);
      break;
    case Json::Type::String:
      DumpString(*j.AsString(), out);
      break;
    case Json::Type::Array: {
      out += '[';
      bool first = true;
      for (const Json& e : *j.AsArray()) {
        if (!first) out += ',';
        first = false;
        DumpValue(e, out);
      }
      out += ']';
      break;
    }
    case Json::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : *j.AsObject()) {
        if (!first) out += ',';
        first = false;
        // Keys need the same escaping as string values.
        DumpString(k, out);
        out += ':';
        DumpValue(v, out);
      }
      out += '}';
      break;
    }
  }
}

// Builds our value straight from the parser's events, so member order and duplicate keys are
// exactly as in the text (a later duplicate replaces the earlier one, as Set does). The parser
// itself does not recurse; the depth limit keeps our recursive Dump and destructor off deep
// documents.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(int max_depth) : max_depth_(max_depth) {}
  bool null() override { return Add(Json()); }
  bool boolean(bool b) override { return Add(Json(b)); }
  bool number_integer(number_integer_t i) override { return Add(Json(static_cast<int64_t>(i))); }
  // The parser reports non-negative integers here and negative ones through number_integer, so
  // only this one can exceed the signed range.
  bool number_unsigned(number_unsigned_t u) override {
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return Add(Json(static_cast<int64_t>(u)));
    }
    return Add(Json(static_cast<double>(u)));
  }
  bool number_float(number_float_t d, const string_t&) override { return Add(Json(d)); }
  bool string(string_t& s) override { return Add(Json(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (TooDeep()) return false;
    stack_.push_back({Json::MakeObject(), {}, {}});
    return true;
  }
  // The key waits in the open object until its value arrives, which may be after a whole nested
  // container has been read.
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    if (TooDeep()) return false;
    stack_.push_back({Json::MakeArray(), {}, {}});
    return true;
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // Returning false stops the parser; the text kept here is what Parse hands back.
    error_ = ex.what();
    return false;
  }

  std::optional<Json> TakeResult() { return std::move(result_); }
  const std::string& error() const { return error_; }

 private:
  // A container whose end has not been read yet. For arrays, key and index stay unused.
  struct Open {
    Json value;
    std::string key;
    // Member positions by key, so that reading a large object stays linear.
    std::unordered_map<std::string, size_t> index;
  };

  // Puts a finished value where it belongs: as the result when nothing is open, else at the end of
  // the open array or under the pending key of the open object.
  bool Add(Json v) {
    if (stack_.empty()) {
      result_ = std::move(v);
    } else if (stack_.back().value.IsArray()) {
      stack_.back().value.Push(std::move(v));
    } else {
      Open& open = stack_.back();
      Json::Object& members = *open.value.AsObject();
      // The index copies the key, so the original can still be moved into the member below.
      auto [it, inserted] = open.index.try_emplace(open.key, members.size());
      if (inserted) {
        members.emplace_back(std::move(open.key), std::move(v));
      } else {
        // A duplicate takes over the place of the first: {"a":1,"b":2,"a":3} gives a = 3, then b =
        // 2.
        members[it->second].second = std::move(v);
      }
    }
    return true;
  }
  // Asked before a container is pushed: with a limit of 64, the 64th nested level opens and the
  // 65th is refused. The message is set here because the parser reports no error of its own when a
  // handler returns false.
  bool TooDeep() {
    if (static_cast<int>(stack_.size()) < max_depth_) return false;
    error_ = fmt::format("nested deeper than {} levels", max_depth_);
    return true;
  }
  bool Close() {
    // The container must leave the stack before Add runs, since Add writes to the top, which then
    // is the parent.
    Json done = std::move(stack_.back().value);
    stack_.pop_back();
    return Add(std::move(done));
  }

  int max_depth_;
  // Open containers, outermost first; its size is the current depth.
  std::vector<Open> stack_;
  std::optional<Json> result_;
  std::string error_;
};

}  // namespace

std::string Json::Dump() const {
  std::string out;
  DumpValue(*this, out);
  return out;
}

Json::ParseResult Json::Parse(std::string_view text, int max_depth) {
  ParseResult r;
  Builder b(max_depth);
  bool ok = false;
  // Turns an exception thrown during parsing into an error text, so the caller has one way to
  // learn of a failure.
  try {
    ok = nlohmann::json::sax_parse(text, &b);
  } catch (const std::exception& e) {
    r.error = e.what();
    return r;
  }
  if (!ok) {
    // The fallback covers a handler that stopped the parser without setting a message, so a
    // failure does not carry an empty error.
    r.error = b.error().empty() ? "invalid JSON" : b.error();
    return r;
  }
  r.value = b.TakeResult();
  if (!r.value) r.error = "empty document";
  return r;
}

}  // namespace engine
