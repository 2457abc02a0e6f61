#pragma once
// Fonts by name, each a chain of font files tried in turn for every character, so that one
// label can mix Latin, Cyrillic and CJK. Files are looked up in the search folders (by
// default the packaged resources/fonts beside the program's folder).
//
// A missing file is logged and skipped along the chain; when no file of a chain loads, text
// in that font measures zero and draws nothing, and the log says so once. Fonts open lazily
// at first use, so a renderer without labels never touches the disk.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace engine {

struct FontMetrics {
  int ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent is positive
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Replaces the folders searched for font files.
  void SetSearchDirs(std::vector<std::string> dirs);
  const std::vector<std::string>& searchDirs() const { return dirs_; }
  // Defines (or redefines) a font as a chain of files; a file may be an absolute path.
  void DefineFont(const std::string& name, std::vector<std::string> files);
  // True when at least one file of the chain loads. Unknown names use "sans".
  bool Available(const std::string& name);

  // True when some file of the chain has a glyph for `cp`.
  bool HasGlyph(const std::string& name, char32_t cp);

  float Measure(const std::string& name, int px, std::u32string_view text);
  FontMetrics Metrics(const std::string& name, int px);
  // Draws one line of pieces with its top-left corner at (x, y) of `dst`, blending over
  // what is there; colours come from the pieces.
  void DrawLine(const std::string& name, int px, const std::vector<TextPiece>& pieces, Texture& dst,
                int x, int y);

 private:
  struct Face;
  struct Chain;
  Chain* Resolve(const std::string& name);
  void Open(Chain& chain);
  Face* FaceFor(Chain& chain, char32_t cp, int px);
  // Splits text into spans of one face each.
  template <typename Fn>
  void ForEachSpan(Chain& chain, int px, std::u32string_view text, Fn&& fn);

  std::vector<std::string> dirs_;
  std::map<std::string, std::unique_ptr<Chain>> chains_;
  std::map<std::string, std::unique_ptr<Face>> faces_;  // by path
  bool ttfReady_ = false;
};

}  // namespace engine
