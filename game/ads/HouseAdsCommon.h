#pragma once
// Small steps the two house ads share: the preferences' lists of answered promotions and the
// language key of the options.
#include <string>

namespace engine {
class Component;
}

namespace game::ads {

std::string AnsweredList(const engine::Component& c, const char* key);
void AppendAnswered(const engine::Component& c, const char* key, const std::string& promoId);
std::string LanguageOf(const engine::Component& c);
// Opens an http or https address in the browser; anything else is refused.
void OpenPromoUrl(const engine::Component& c, const std::string& url);

}  // namespace game::ads
