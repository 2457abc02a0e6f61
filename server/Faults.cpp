/*
 * Turns fault rules into actions for matching requests and builds the grey picture that one of the
 * actions answers with. ParseFault checks a rule completely and throws on the first thing it
 * cannot accept; Faults keeps the parsed rules in their given order, each with a counter of its
 * own. Take walks them for every request and may be called from several threads at once. The PNG
 * is put together by hand from length-prefixed, checksummed chunks, without a compression library.
 */
#include "server/Faults.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "server/Settings.h"

namespace server {
namespace {

int64_t Number(std::string_view text, const std::string& rule) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be digits: "5x" stops early, "" fails to parse, and "-1" parses but is
  // negative.
  if (ec != std::errc() || end != text.data() + text.size() || v < 0)
    throw SettingsError("fault " + rule + ": " + std::string(text) + " is not a number");
  return v;
}

std::chrono::milliseconds Duration(std::string_view text, const std::string& rule) {
  // "ms" is tested first because "250ms" also ends in "s" and would leave "250m" as the number.
  if (text.ends_with("ms"))
    return std::chrono::milliseconds(Number(text.substr(0, text.size() - 2), rule));
  if (text.ends_with("s"))
    return std::chrono::seconds(Number(text.substr(0, text.size() - 1), rule));
  throw SettingsError("fault " + rule + ": a time needs s or ms (" + std::string(text) + ")");
}

uint32_t Crc32(std::string_view bytes) {
  // Built once, on first use; the language makes that initialisation thread-safe.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum covers the type and the data.
  Be32(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  Be32(out, Crc32(typed));
}

}  // namespace

Fault ParseFault(const std::string& rule) {
  // The first '=' ends the path, so a path in a rule cannot contain one.
  const size_t eq = rule.find('=');
  if (eq == std::string::npos || eq == 0 || rule[0] != '/')
    throw SettingsError("fault " + rule + ": expected /PATH=ACTION|...");
  Fault f;
  f.path = rule.substr(0, eq);
  // The star is dropped and the rest compared as a prefix: "/x*" matches "/x", "/x.png" and
  // "/xy/z".
  if (f.path.ends_with('*')) {
    f.prefix = true;
    f.path.pop_back();
  }
  std::string_view actions(rule);
  actions.remove_prefix(eq + 1);
  bool any = false;
  while (!actions.empty()) {
    const size_t bar = actions.find('|');
    const std::string_view action = actions.substr(0, bar);
    // The text after the bar goes on to the next round. A bar at the very end is accepted, since
    // nothing is left to parse; an empty action between two bars has no colon and is refused.
    actions = bar == std::string_view::npos ? std::string_view() : actions.substr(bar + 1);
    const size_t colon = action.find(':');
    if (colon == std::string_view::npos)
      throw SettingsError("fault " + rule + ": expected NAME:VALUE, got " + std::string(action));
    const std::string_view name = action.substr(0, colon), value = action.substr(colon + 1);
    if (name == "delay") {
      f.delay = Duration(value, rule);
    } else if (name == "drip") {
      f.drip = Duration(value, rule);
    } else if (name == "status") {
      f.status = static_cast<int>(Number(value, rule));
      if (f.status < 100 || f.status > 599) throw SettingsError("fault " + rule + ": bad status");
    } else if (name == "image") {
      const size_t x = value.find('x');
      if (x == std::string_view::npos) throw SettingsError("fault " + rule + ": image:WxH");
      // Clamped before the cast to int: 4294967297 would otherwise wrap to 1 and pass the size
      // check, but as 1048576 it fails it.
      f.imageWidth = static_cast<int>(std::min<int64_t>(Number(value.substr(0, x), rule), 1 << 20));
      f.imageHeight =
          static_cast<int>(std::min<int64_t>(Number(value.substr(x + 1), rule), 1 << 20));
      if (f.imageWidth < 1 || f.imageHeight < 1 || f.imageWidth > 4096 || f.imageHeight > 4096)
        throw SettingsError("fault " + rule + ": an image is 1 to 4096 pixels each way");
    } else if (name == "times") {
      f.times = Number(value, rule);
    } else {
      throw SettingsError("fault " + rule + ": unknown action " + std::string(name));
    }
    any = true;
  }
  if (!any) throw SettingsError("fault " + rule + ": no action");
  if (f.status != 0 && f.imageWidth != 0)
    throw SettingsError("fault " + rule + ": status and image exclude each other");
  return f;
}

Faults::Faults(const std::vector<std::string>& rules) {
  // The counter lives on the heap because an atomic cannot be moved, and the vector moves its
  // rules as it grows.
  for (const std::string& r : rules)
    rules_.push_back({ParseFault(r), std::make_unique<std::atomic<int64_t>>(0)});
}

std::optional<Fault> Faults::Take(const std::string& path) {
  for (Rule& r : rules_) {
    const Fault& f = r.fault;
    if (f.prefix ? !path.starts_with(f.path) : path != f.path) continue;
    // fetch_add gives each request its own number, even when several arrive together. With times:2
    // the numbers 0 and 1 get the fault, and from 2 on the search goes on to the later rules.
    if (f.times >= 0 && r.used->fetch_add(1) >= f.times) continue;
    return f;
  }
  return std::nullopt;
}

std::string GreyPng(int width, int height) {
  // Each row: filter byte 0, then RGB. The zlib stream keeps the rows in stored blocks.
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.append(static_cast<size_t>(3 * width), static_cast<char>(0x80));
  }
  std::string z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block gives its length in 16 bits, so it holds at most 65535 bytes. A 200x200
    // picture has 200 rows of 601 bytes, 120200 in all, and takes blocks of 65535 and 54665.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    // The length is followed by its bitwise complement, low byte first like the length; a decoder
    // rejects the block if they disagree.
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  // Adler-32 of the uncompressed rows, which ends a zlib stream, high byte first. Reducing at
  // every step keeps both sums within 16 bits.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, (b << 16) | a);
  std::string header;
  Be32(header, static_cast<uint32_t>(width));
  Be32(header, static_cast<uint32_t>(height));
  header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter set, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4{};
  // inet_pton takes only a full dotted address and looks up no names, so "127.example.com" is not
  // loopback. The address is in network order, hence ntohl before the top byte is read.
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace server
