/*
 * Turns environment variables and system texts into the answers a device gives, and decides which
 * addresses may be opened. The parsing functions take all their input as arguments and keep no
 * state. The environment is reduced to one locale string, which LanguageFromLocale cuts down to a
 * language code and looks up in a table. Input that can't be understood gives a fixed answer, such
 * as "Unknown", 0 or an empty string, and not an error.
 */
#include "engine/device/Device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

bool FakeDevice::OpenURL(const std::string& url) {
  // A refused address is not recorded, so opened_urls holds just the accepted ones.
  if (!IsOpenableUrl(url)) return false;
  opened_urls.push_back(url);
  return true;
}

std::unique_ptr<Device> MakeFakeDevice(std::string d) {
  return std::make_unique<FakeDevice>(std::move(d));
}

namespace {

// Keys must be lower case, because the code is lowered before the comparison. Several codes may
// share a name, as nb, nn and no do.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},       {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},         {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},        {"fi", "Finnish"},    {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},        {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},       {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"},
    {"lv", "Latvian"},       {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},     {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},       {"sk", "Slovak"},     {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char above 7F can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  // Tested after the cut, so "C.UTF-8" counts as "C" and gives English too.
  if (code.empty() || code == "C" || code == "POSIX") return "English";
  std::string lower = Lower(code);
  for (const auto& [iso, name] : kLanguages) {
    if (lower == iso) return std::string(name);
  }
  return "Unknown";
}

std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  // LANGUAGE is a colon-separated list of preferences; it only counts when the locale is not
  // "C", as gettext does.
  auto set = [&](const char* name) -> std::string {
    const char* v = getenv(name);
    return v ? v : "";
  };
  std::string locale = set("LC_ALL");
  // A variable that is set but empty counts as unset, and the next one is tried.
  if (locale.empty()) locale = set("LC_MESSAGES");
  if (locale.empty()) locale = set("LANG");
  std::string list = set("LANGUAGE");
  std::string first = list.substr(0, list.find(':'));
  // Later entries of the list are not tried: "tlh:de" gives "Unknown", not "German".
  if (!first.empty() && locale != "C" && locale != "POSIX") return LanguageFromLocale(first);
  return LanguageFromLocale(locale);
}

int MemTotalMB(std::string_view meminfo) {
  size_t at = meminfo.find("MemTotal:");
  if (at == std::string_view::npos) return 0;
  // 9 is the length of "MemTotal:".
  std::string_view rest = meminfo.substr(at + 9);
  size_t digits = rest.find_first_of("0123456789");
  if (digits == std::string_view::npos) return 0;
  rest = rest.substr(digits);
  long long kb = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
  // A number too large for long long ends up here as well and counts as unknown.
  if (ec != std::errc() || kb <= 0) return 0;
  // The cap keeps the result within an int.
  return static_cast<int>(std::min<long long>(kb / 1024, 1 << 30));
}

std::string OsReleaseName(std::string_view text) {
  std::string name, pretty;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The last line may lack its newline; without the min, the prefix would be one longer than the
    // text.
    text.remove_prefix(std::min(text.size(), line.size() + 1));
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // The size test keeps a lone quote from being taken as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (key == "PRETTY_NAME") pretty = value;
    if (key == "NAME") name = value;
  }
  return pretty.empty() ? name : pretty;
}

bool IsOpenableUrl(std::string_view url) {
  if (url.size() > 4096) return false;
  std::string lower = Lower(url.substr(0, 8));
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!scheme) return false;
  size_t host = lower[4] == 's' ? 8 : 7;
  if (url.size() <= host) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // As unsigned values, bytes of non-ASCII text lie above 7F and pass; as negative chars they
    // would count as control characters.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

std::string DefaultDataFolder(const std::function<const char*(const char*)>& getenv) {
  const char* xdg = getenv("XDG_DATA_HOME");
  // A relative path is passed over as if unset, and HOME is tried next.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tessaroon";
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/tessaroon";
  return {};
}

}  // namespace engine
