/*
 * Turns UTF-32 text into widths, line metrics and pixels, using for each character the first font
 * of a named chain that has its glyph. Queries and drawing resolve the name first, which opens the
 * chain's files at first use. Measuring and drawing then share one walk that cuts text into spans
 * of one face, so both advance by the same widths. Faces are shared between chains and hold one
 * current size each, so the size is set again before a span is used.
 */
#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/res/Resources.h"

namespace engine {

struct FontLibrary::Face {
  std::string path;
  TTF_Font* font = nullptr;
  int px = 0;
  void SetSize(int size) {
    if (size != px && TTF_SetFontSize(font, size) == 0) px = size;
  }
  ~Face() {
    if (font) TTF_CloseFont(font);
  }
};

struct FontLibrary::Chain {
  std::vector<std::string> files;
  // Not owned: these point into faces_, in the order of files, without those that did not load.
  std::vector<Face*> faces;
  bool opened = false;
};

namespace {

std::vector<std::string> DefaultDirs() {
  std::vector<std::string> dirs;
  for (const std::string& root : PackagedResourceRoots()) dirs.push_back(root + "/fonts");
  return dirs;
}

// Control characters would draw as boxes; a label shows them as blanks.
char32_t Printable(char32_t cp) {
  return cp < 0x20 ? U' ' : cp;
}

// Takes only coverage from the glyphs' alpha and the colour from `color`, blending over dst with
// straight alpha. White at alpha 0.5, fully covering opaque black, gives sa 0.5, oa 1 and 0.5 *
// 255 + 0.5, stored as 128.
void BlendGlyphs(SDL_Surface* glyphs, Color color, Texture& dst, int x0, int y0) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return;
  SDL_LockSurface(s);
  const auto* base = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = base + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const float sa = static_cast<float>(row[x * 4 + 3]) / 255.0f * color.a;
      // Skipping empty pixels also keeps oa above zero for the division in mix.
      if (sa <= 0) continue;
      const Rgba8 d = dst.At(x0 + x, y0 + y);
      const float da = static_cast<float>(d.a) / 255.0f;
      const float oa = sa + da * (1 - sa);
      auto mix = [&](float src, uint8_t dc) {
        const float v = (src * sa + static_cast<float>(dc) / 255.0f * da * (1 - sa)) / oa;
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      };
      dst.Set(x0 + x, y0 + y,
              {mix(color.r, d.r), mix(color.g, d.g), mix(color.b, d.b),
               static_cast<uint8_t>(oa * 255.0f + 0.5f)});
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
}

}  // namespace

FontLibrary::FontLibrary() : dirs_(DefaultDirs()) {
  DefineFont("sans", {"DejaVuSans.ttf", "NotoSansCJK-Regular.ttc"});
  DefineFont("sans-bold", {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "NotoSansCJK-Regular.ttc"});
}

FontLibrary::~FontLibrary() {
  // The fonts must close before TTF_Quit, so the faces go here and not in the implicit member
  // destruction.
  chains_.clear();
  faces_.clear();
  if (ttfReady_) TTF_Quit();
}

void FontLibrary::SetSearchDirs(std::vector<std::string> dirs) {
  dirs_ = std::move(dirs);
  for (auto& [name, chain] : chains_) {
    // The chain opens again at its next use; faces already loaded stay in faces_ and are reused
    // for the same path.
    chain->opened = false;
    chain->faces.clear();
  }
}

void FontLibrary::DefineFont(const std::string& name, std::vector<std::string> files) {
  auto chain = std::make_unique<Chain>();
  chain->files = std::move(files);
  chains_[name] = std::move(chain);
}

FontLibrary::Chain* FontLibrary::Resolve(const std::string& name) {
  auto it = chains_.find(name);
  if (it == chains_.end()) it = chains_.find("sans");
  if (it == chains_.end()) return nullptr;
  Chain& chain = *it->second;
  if (!chain.opened) Open(chain);
  return &chain;
}

void FontLibrary::Open(Chain& chain) {
  // Set before the attempt, so a chain that fails is not tried and logged again at each use.
  chain.opened = true;
  if (!ttfReady_) {
    if (TTF_Init() != 0) {
      Log::Error("render: the font engine did not start: {}", TTF_GetError());
      return;
    }
    ttfReady_ = true;
  }
  namespace fs = std::filesystem;
  for (const std::string& file : chain.files) {
    std::string found;
    std::error_code ec;
    if (fs::path(file).is_absolute()) {
      if (fs::is_regular_file(file, ec)) found = file;
    } else {
      for (const std::string& dir : dirs_) {
        const fs::path p = fs::path(dir) / file;
        if (fs::is_regular_file(p, ec)) {
          found = p.string();
          break;
        }
      }
    }
    if (found.empty()) {
      Log::Warn("render: font file {} not found; going on with the next in the chain", file);
      continue;
    }
    // A file that did not load keeps its entry with a null font, so another chain naming it does
    // not open it again.
    auto& face = faces_[found];
    if (!face) {
      face = std::make_unique<Face>();
      face->path = found;
      face->font = TTF_OpenFontIndex(found.c_str(), 32, 0);
      face->px = 32;
      if (!face->font) Log::Warn("render: font {} does not load: {}", found, TTF_GetError());
    }
    if (face->font) chain.faces.push_back(face.get());
  }
  if (chain.faces.empty()) {
    Log::Error("render: no font file of the chain could be loaded; its labels draw nothing");
  }
}

bool FontLibrary::Available(const std::string& name) {
  Chain* chain = Resolve(name);
  return chain && !chain->faces.empty();
}

bool FontLibrary::HasGlyph(const std::string& name, char32_t cp) {
  Chain* chain = Resolve(name);
  if (!chain) return false;
  for (Face* f : chain->faces) {
    if (TTF_GlyphIsProvided32(f->font, cp)) return true;
  }
  return false;
}

FontLibrary::Face* FontLibrary::FaceFor(Chain& chain, char32_t cp, int px) {
  for (Face* f : chain.faces) {
    if (TTF_GlyphIsProvided32(f->font, cp)) {
      f->SetSize(px);
      return f;
    }
  }
  // No face has the glyph, so the first one stands in. The chain must not be empty, which
  // ForEachSpan checks.
  chain.faces.front()->SetSize(px);
  return chain.faces.front();
}

template <typename Fn>
void FontLibrary::ForEachSpan(Chain& chain, int px, std::u32string_view text, Fn&& fn) {
  if (chain.faces.empty()) return;
  Face* current = nullptr;
  std::u32string span;
  for (char32_t raw : text) {
    const char32_t cp = Printable(raw);
    Face* f = FaceFor(chain, cp, px);
    // The span collected so far belongs to the old face, so it goes out before the switch: if only
    // the second of three characters needs another face, fn gets three spans. At the first
    // character current is still null, and the empty span keeps it from being used.
    if (f != current && !span.empty()) {
      current->SetSize(px);
      fn(*current, EncodeUtf8(span));
      span.clear();
    }
    current = f;
    span.push_back(cp);
  }
  if (!span.empty()) {
    current->SetSize(px);
    fn(*current, EncodeUtf8(span));
  }
}

float FontLibrary::Measure(const std::string& name, int px, std::u32string_view text) {
  Chain* chain = Resolve(name);
  if (!chain || px <= 0) return 0;
  int total = 0;
  ForEachSpan(*chain, px, text, [&](Face& f, const std::string& utf8) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f.font, utf8.c_str(), &w, &h) == 0) total += w;
  });
  return static_cast<float>(total);
}

FontMetrics FontLibrary::Metrics(const std::string& name, int px) {
  Chain* chain = Resolve(name);
  if (!chain || chain->faces.empty() || px <= 0) return {};
  // The first face speaks for the whole chain, so line height does not depend on the text. SDL_ttf
  // gives the descent as a negative number, hence the sign change.
  Face* f = chain->faces.front();
  f->SetSize(px);
  return {TTF_FontAscent(f->font), -TTF_FontDescent(f->font), TTF_FontLineSkip(f->font)};
}

void FontLibrary::DrawLine(const std::string& name, int px, const std::vector<TextPiece>& pieces,
                           Texture& dst, int x, int y) {
  Chain* chain = Resolve(name);
  if (!chain || chain->faces.empty() || px <= 0) return;
  const int ascent = Metrics(name, px).ascent;
  int pen = x;
  for (const TextPiece& piece : pieces) {
    ForEachSpan(*chain, px, piece.text, [&](Face& f, const std::string& utf8) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(f.font, utf8.c_str(), &w, &h) != 0) return;
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f.font, utf8.c_str(), {255, 255, 255, 255})) {
        // Puts each face on the first one's baseline: with ascents 30 and 26, the second face's
        // glyphs start 4 pixels lower.
        BlendGlyphs(s, piece.color, dst, pen, y + ascent - TTF_FontAscent(f.font));
        SDL_FreeSurface(s);
      }
      pen += w;
    });
  }
}

}  // namespace engine
