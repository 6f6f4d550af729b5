#include "geometry/tokens.h"

#include <algorithm>
#include <iterator>

#include "common/drawing_text.h"
#include "common/utf8.h"

namespace korvalo::geometry {
namespace {

constexpr char32_t kBlank = U' ';

// One symbol of the text as the bearing recogniser reads it.
struct Symbol {
  enum class Kind { Degree, Character } kind = Kind::Character;
  char32_t upper = 0;  // the character upper-cased (Character only)
  long position = 0;   // 1-based, first code point of the symbol
};

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A digit as a fraction may write it: plain, raised (¹ ² ³ ⁰ ⁴-⁹) or
// lowered (₀-₉).
bool IsFractionDigit(char32_t c) {
  return IsDigit(c) || c == U'\u00B9' || c == U'\u00B2' || c == U'\u00B3' || c == U'\u2070' ||
         (c >= U'\u2074' && c <= U'\u2079') || (c >= U'\u2080' && c <= U'\u2089');
}

// The characters keyboards and fonts give for the degree sign: the
// masculine ordinal º (U+00BA), the ring above ˚ (U+02DA) and the ring
// operator ∘ (U+2218).
bool IsDegreeLookAlike(char32_t c) { return c == U'\u00BA' || c == U'\u02DA' || c == U'\u2218'; }

// The typographic minute and second marks read as the plain ones, and the
// look-alike degree marks as the degree sign.
char32_t PlainMark(char32_t c) {
  if (IsDegreeLookAlike(c)) return utf8::kDegreeSign;
  switch (c) {
    case U'\u2019':  // right single quotation mark
    case U'\u2032':  // prime
      return U'\'';
    case U'\u201D':  // right double quotation mark
    case U'\u2033':  // double prime
      return U'"';
    default:
      return c;
  }
}

// A foot mark: "'" or a typographic one read as it.
bool IsFootMark(char32_t c) { return PlainMark(c) == U'\''; }
// An inch mark: '"' or a typographic one read as it.
bool IsInchMark(char32_t c) { return PlainMark(c) == U'"'; }

std::u32string PlainMarks(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = PlainMark(c);
  return out;
}

// The slash of "1/2", the fraction slash U+2044 and the division slash U+2215.
bool IsFractionSlash(char32_t c) { return c == U'/' || c == U'\u2044' || c == U'\u2215'; }

// A vulgar fraction such as "½".
bool IsFractionCharacter(char32_t c) {
  return (c >= U'\u00BC' && c <= U'\u00BE') || (c >= U'\u2150' && c <= U'\u215F') || c == U'\u2189';
}

bool IsFractionMark(char32_t c) { return IsFractionSlash(c) || IsFractionCharacter(c); }

// Whether the degree code begins at index i of text (case-insensitive for
// ASCII letters).
bool CodeAt(const std::u32string& text, std::size_t i, const std::u32string& code) {
  if (code.empty() || i + code.size() > text.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k) {
    if (utf8::AsciiUpper(text[i + k]) != utf8::AsciiUpper(code[k])) return false;
  }
  return true;
}

std::vector<Symbol> ReadSymbols(const std::u32string& text, const std::u32string& degreeCode) {
  std::vector<Symbol> symbols;
  symbols.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    Symbol s;
    s.position = static_cast<long>(i) + 1;
    if (CodeAt(text, i, degreeCode)) {
      s.kind = Symbol::Kind::Degree;
      i += degreeCode.size();
    } else {
      const char32_t c = text[i];
      if (c == utf8::kDegreeSign || c == utf8::kOldDegreeSign) {
        s.kind = Symbol::Kind::Degree;
      } else {
        s.upper = utf8::AsciiUpper(c);
      }
      ++i;
    }
    symbols.push_back(s);
  }
  return symbols;
}

bool Is(const Symbol& s, char32_t c) { return s.kind == Symbol::Kind::Character && s.upper == c; }
bool IsDigit(const Symbol& s) { return s.kind == Symbol::Kind::Character && IsDigit(s.upper); }
bool IsBlank(const Symbol& s) { return Is(s, kBlank); }
bool IsDegree(const Symbol& s) { return s.kind == Symbol::Kind::Degree; }
bool IsNorthSouth(const Symbol& s) { return Is(s, U'N') || Is(s, U'S'); }

bool FindBearing(PatternSpan& span, const std::u32string& text, const std::u32string& degreeCode) {
  // States: -1 searching; 0 after N or S; 1 degrees; 2 after the degree
  // sign; 3 minutes; 4 after "'"; 5 seconds; 6 after the second mark.
  constexpr int kSearching = -1;
  int state = kSearching;
  for (const Symbol& s : ReadSymbols(text, degreeCode)) {
    switch (state) {
      case kSearching:
        if (IsNorthSouth(s)) {
          state = 0;
          span.start = s.position;
        }
        continue;
      case 0:
        if (IsDigit(s)) {
          state = 1;
        } else if (!(IsBlank(s) || IsNorthSouth(s))) {
          state = kSearching;
        }
        continue;
      case 1:
        if (IsDegree(s)) {
          state = 2;
          continue;
        }
        if (IsDigit(s) || IsBlank(s)) continue;
        break;
      case 2:
        if (IsDigit(s)) {
          state = 3;
          continue;
        }
        if (IsBlank(s)) continue;
        break;
      case 3:
        if (Is(s, U'\'')) {
          state = 4;
          continue;
        }
        if (IsDigit(s) || IsBlank(s)) continue;
        break;
      case 4:
        if (IsDigit(s)) {
          state = 5;
          continue;
        }
        if (IsBlank(s)) continue;
        break;
      case 5:
        if (Is(s, U'"')) {
          state = 6;
          continue;
        }
        if (IsDigit(s) || IsBlank(s)) continue;
        break;
      case 6:
        if (Is(s, U'E') || Is(s, U'W')) {
          span.end = s.position;
          return true;
        }
        if (IsBlank(s)) continue;
        break;
    }
    // States 1 to 6 with a symbol no row above took: an N or S restarts the
    // match keeping the earlier start; anything else drops it.
    state = IsNorthSouth(s) ? 0 : kSearching;
  }
  return false;
}

bool FindAzimuth(PatternSpan& span, const std::u32string& text, const std::u32string& degreeCode) {
  // States: -1 searching; 1 degree digits; 2 after the degree sign; 3 minute
  // digits; 4 after "'"; 5 second digits.
  constexpr int kSearching = -1;
  int state = kSearching;
  for (const Symbol& s : ReadSymbols(text, degreeCode)) {
    switch (state) {
      case kSearching:
        if (IsDigit(s)) {
          state = 1;
          span.start = s.position;
        }
        continue;
      case 1:
        if (IsDegree(s)) {
          state = 2;
          continue;
        }
        if (IsDigit(s)) continue;
        break;
      case 2:
      case 4:
        if (IsDigit(s)) {
          ++state;
          continue;
        }
        if (IsBlank(s)) continue;
        break;
      case 3:
        if (Is(s, U'\'')) {
          state = 4;
          continue;
        }
        if (IsDigit(s) || IsBlank(s)) continue;
        break;
      case 5:
        if (Is(s, U'"')) {
          span.end = s.position;
          return true;
        }
        if (IsDigit(s) || IsBlank(s)) continue;
        break;
    }
    // The symbol that broke the attempt is not read again.
    state = kSearching;
  }
  return false;
}

// Whether the text is a number of feet: digits (grouped by commas or not,
// with a decimal part or not), a foot mark and, as "50'-6\"" writes it, a
// dash or not.
bool IsFeet(std::u32string_view text) {
  if (!text.empty() && text.back() == U'-') text.remove_suffix(1);
  if (text.size() < 2 || !IsFootMark(text.back()) || !IsDigit(text.front())) return false;
  text.remove_suffix(1);
  return IsDigit(text.back()) &&
         std::all_of(text.begin(), text.end(), [](char32_t c) { return IsDigit(c) || c == U',' || c == U'.'; });
}

// Whether the text is a number of inches: digits of any kind, a decimal
// part or a fraction, then an inch mark or none ("6\"", "6.5", "61/2\"",
// "6½\"").
bool IsInches(std::u32string_view text) {
  if (!text.empty() && IsInchMark(text.back())) text.remove_suffix(1);
  if (text.empty() || (!IsFractionDigit(text.front()) && !IsFractionCharacter(text.front()))) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char32_t c) { return IsFractionDigit(c) || IsFractionMark(c) || c == U'.' || c == U','; });
}

// Whether a text without blanks is a length in feet and inches: feet, then
// inches ("50'6\"", "50'-6", "50'-61/2\""). Its digits are no one number.
bool IsFeetAndInchesText(std::u32string_view text) {
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (!IsFootMark(text[i])) continue;
    std::size_t feetEnd = i + 1;
    if (text[feetEnd] == U'-') ++feetEnd;
    return IsFeet(text.substr(0, feetEnd)) && IsInches(text.substr(feetEnd));
  }
  return false;
}

// A word as a token: written with the plain marks when so it is a valid
// direction, and turned round when the settings reverse directions and it is
// a valid direction of their mode. A length in feet and inches is neither.
std::string WordToken(std::u32string_view word, const TokenSettings& settings) {
  std::string token = utf8::Encode(word);
  const std::u32string plain = PlainMarks(word);
  if (IsFeetAndInchesText(plain)) return token;
  if (plain != word) {
    std::string probe = utf8::Encode(plain);
    if (IsDirectionOfEitherForm(probe, DirectionSettings{true, settings.degreeSymbol})) {
      token = std::move(probe);
    }
  }
  if (!settings.reverseDirections) return token;
  const DirectionSettings directions{settings.bearing, settings.degreeSymbol};
  std::string probe = token;
  if (!IsValidDirection(probe, directions)) return token;
  return ReverseDirection(probe, directions);
}

// The words of a text split at blanks; runs of blanks give no empty words.
std::vector<std::u32string_view> Words(std::u32string_view text) {
  std::vector<std::u32string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t blank = text.find(kBlank, i);
    const std::size_t end = blank == std::u32string_view::npos ? text.size() : blank;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// Whether a word is a whole number: digits, grouped by commas or not.
bool IsWholeNumber(std::u32string_view word) {
  if (word.empty() || !IsDigit(word.front()) || !IsDigit(word.back())) return false;
  for (const char32_t c : word) {
    if (!IsDigit(c) && c != U',') return false;
  }
  return true;
}

// Whether a word begins with a fraction: a fraction character such as "½",
// or digits, a fraction slash and a digit, as "1/2'" and a stacked "\S1/2;"
// read; the digits plain, raised or lowered ("¹⁄₂").
bool BeginsWithFraction(std::u32string_view word) {
  if (word.empty()) return false;
  if (IsFractionCharacter(word.front())) return true;
  std::size_t i = 0;
  while (i < word.size() && IsFractionDigit(word[i])) ++i;
  return i > 0 && i + 1 < word.size() && IsFractionSlash(word[i]) && IsFractionDigit(word[i + 1]);
}

// Whether a word is a fraction alone, with a foot or inch mark or none
// ("1/2'", "½", "¹⁄₂\"").
bool IsFractionWord(std::u32string_view word) {
  if (!BeginsWithFraction(word)) return false;
  std::size_t i = 0;
  if (IsFractionCharacter(word.front())) {
    i = 1;
  } else {
    while (IsFractionDigit(word[i])) ++i;
    ++i;  // the slash
    while (i < word.size() && IsFractionDigit(word[i])) ++i;
  }
  while (i < word.size() && (IsFootMark(word[i]) || IsInchMark(word[i]))) ++i;
  return i == word.size();
}

// Whether a word takes the fraction word after it: a whole number ("50",
// then "1/2'") or feet and whole inches written without an inch mark
// ("50'-6", then "1/2\"").
bool TakesFraction(std::u32string_view word) {
  return IsWholeNumber(word) || (IsFeetAndInchesText(word) && IsDigit(word.back()));
}

// Appends the words of a text as tokens. A whole number and the fraction
// word right after it ("50 1/2'", "50 ½") are one mixed number, written as
// one token without the blank, as "50\S1/2;" reads: it holds a fraction, so
// it is no value, and neither its whole part nor its fraction is placed.
// Feet and the inches after them ("50' 6\"", "50' - 6 1/2\"") are one token
// in the same way, a length in feet and inches, which is no value either;
// inches without an inch mark join whole feet only ("50' 6", not "100.00'
// 5").
void AppendWordTokens(std::u32string_view text, const TokenSettings& settings, std::vector<std::string>& tokens) {
  const std::vector<std::u32string_view> words = Words(text);
  // The word at k, joined with the fraction word after it when it takes
  // one; next is the index after what was taken.
  const auto mixed = [&words](std::size_t k, std::size_t& next) {
    std::u32string word(words[k]);
    next = k + 1;
    if (next < words.size() && TakesFraction(words[k]) && BeginsWithFraction(words[next])) word += words[next++];
    return word;
  };
  for (std::size_t k = 0; k < words.size();) {
    std::size_t next = 0;
    std::u32string word = mixed(k, next);
    if (IsFeet(word) && next < words.size()) {
      std::u32string joined = word;
      std::size_t at = next;
      if (words[at] == U"-" && at + 1 < words.size()) joined += words[at++];
      std::size_t after = 0;
      joined += mixed(at, after);
      const bool wholeFeet = std::none_of(word.begin(), word.end(), [](char32_t c) { return c == U'.'; });
      if (IsFeetAndInchesText(joined) && (IsInchMark(joined.back()) || wholeFeet)) {
        word = std::move(joined);
        next = after;
      }
    }
    tokens.push_back(WordToken(word, settings));
    k = next;
  }
}

std::u32string Clean(std::u32string s) {
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::u32string::npos) {
    s.clear();
  } else {
    s = s.substr(first, s.find_last_not_of(kBlank) - first + 1);
  }
  for (char32_t& c : s) {
    if (c == U'=') c = kBlank;
  }
  return s;
}

// The lines of a text whose codes were read: parted at a line break (LF, as
// a paragraph break "\P" of a multi-line text reads, CR or CR LF, as other
// drawings store a second line).
std::vector<std::u32string> Lines(const std::u32string& s) {
  std::vector<std::u32string> lines(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == U'\n' || c == U'\r') {
      if (c == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// A picked text cleaned: its codes read as a multi-line text's (formatting
// codes dropped, "\U+XXXX" decoded; a degree code such as "%%d" stays for
// the grab steps), then each line on its own; the lines that clean to
// nothing are dropped, unless every one does.
std::vector<std::u32string> CleanLines(std::string_view text) {
  const std::u32string plain =
      utf8::Decode(drawing_text::Resolve(text, {.multiLine = true, .percentCodes = false}));
  std::vector<std::u32string> lines = Lines(plain);
  if (lines.size() == 1) return {Clean(std::move(lines.front()))};
  std::vector<std::u32string> kept;
  for (std::u32string& line : lines) {
    std::u32string cleaned = Clean(std::move(line));
    if (!cleaned.empty()) kept.push_back(std::move(cleaned));
  }
  if (kept.empty()) kept.emplace_back();
  return kept;
}

// Appends the tokens of one cleaned line.
void AppendLineTokens(const std::u32string& s, const TokenSettings& settings, std::vector<std::string>& tokens) {
  if (s.find(kBlank) == std::u32string::npos) {
    tokens.push_back(WordToken(s, settings));
    return;
  }
  PatternSpan span;
  const std::u32string code = utf8::Decode(settings.degreeSymbol);
  // The recognisers read the typographic marks as the plain ones; the
  // direction found is cut from that reading, the words around it as written.
  const std::u32string plain = PlainMarks(s);
  const bool found = settings.pattern == DirectionPattern::Azimuth ? FindAzimuth(span, plain, code)
                                                                    : FindBearing(span, plain, code);
  if (!found) {
    AppendWordTokens(s, settings, tokens);
    return;
  }
  const auto b = static_cast<std::size_t>(span.start - 1);
  const auto e = static_cast<std::size_t>(span.end - 1);
  const std::u32string_view view(s);
  AppendWordTokens(view.substr(0, b), settings, tokens);
  std::u32string direction(std::u32string_view(plain).substr(b, e - b + 1));
  std::erase(direction, kBlank);
  std::string token = utf8::Encode(direction);
  if (settings.reverseDirections) {
    token = ReverseDirection(token, DirectionSettings{settings.bearing, settings.degreeSymbol});
  }
  tokens.push_back(token);
  AppendWordTokens(view.substr(e + 1), settings, tokens);
}

}  // namespace

bool FindBearingPattern(PatternSpan& span, std::string_view text, std::string_view degreeSymbol) {
  return FindBearing(span, PlainMarks(utf8::Decode(text)), utf8::Decode(degreeSymbol));
}

bool FindAzimuthPattern(PatternSpan& span, std::string_view text, std::string_view degreeSymbol) {
  return FindAzimuth(span, PlainMarks(utf8::Decode(text)), utf8::Decode(degreeSymbol));
}

std::string WithPlainMarks(std::string_view text) { return utf8::Encode(PlainMarks(utf8::Decode(text))); }

TokenSettings ViewerTokenSettings(int button, const DirectionSettings& directions) {
  TokenSettings settings;
  settings.degreeSymbol = directions.degreeSymbol;
  settings.pattern = directions.bearing ? DirectionPattern::Bearing : DirectionPattern::Azimuth;
  settings.reverseDirections = button == 2;
  settings.bearing = directions.bearing;
  return settings;
}

std::vector<std::string> ViewerTextToTokens(std::string_view text, int button,
                                            const DirectionSettings& directions) {
  std::vector<std::string> tokens;
  AppendTextTokens(text, ViewerTokenSettings(button, directions), tokens);
  return tokens;
}

void SplitWords(std::string& text, std::vector<std::string>& tokens) {
  const std::u32string decoded = utf8::Decode(text);
  for (const std::u32string_view word : Words(decoded)) tokens.push_back(utf8::Encode(word));
  text.clear();
}

std::string CleanPickedText(std::string_view text) {
  std::u32string joined;
  for (const std::u32string& line : CleanLines(text)) {
    if (!joined.empty()) joined += kBlank;
    joined += line;
  }
  return utf8::Encode(joined);
}

void AppendTextTokens(std::string_view pickedText, const TokenSettings& settings,
                      std::vector<std::string>& tokens) {
  for (const std::u32string& line : CleanLines(pickedText)) {
    std::vector<std::string> lineTokens;
    AppendLineTokens(line, settings, lineTokens);
    if (!tokens.empty() && CompletesWholeNumber(tokens.back(), lineTokens)) {
      tokens.back() += lineTokens.front();
    } else {
      tokens.insert(tokens.end(), std::make_move_iterator(lineTokens.begin()),
                    std::make_move_iterator(lineTokens.end()));
    }
  }
}

bool CompletesWholeNumber(std::string_view previous, const std::vector<std::string>& textTokens) {
  return textTokens.size() == 1 && IsWholeNumber(utf8::Decode(previous)) &&
         IsFractionWord(utf8::Decode(textTokens.front()));
}

bool IsFeetAndInches(std::string_view token) { return IsFeetAndInchesText(utf8::Decode(token)); }

bool IsPickedDirection(std::string_view token, const DirectionSettings& settings) {
  std::string copy(token);
  return IsValidDirection(copy, settings) && !IsFeetAndInches(token);
}

std::vector<std::string> TextsToTokens(const std::vector<std::string>& pickedTexts,
                                       const TokenSettings& settings) {
  std::vector<std::string> tokens;
  for (const std::string& text : pickedTexts) AppendTextTokens(text, settings, tokens);
  return tokens;
}

bool HoldsAngleOrFraction(std::string_view token, std::string_view degreeSymbol) {
  // The drawing program's own code of the degree sign marks an angle
  // whatever code the project names.
  static const std::u32string kDrawingCode = U"%%d";
  const std::u32string text = utf8::Decode(token);
  const std::u32string code = utf8::Decode(degreeSymbol);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == utf8::kDegreeSign || c == utf8::kOldDegreeSign || IsDegreeLookAlike(c) || IsFractionMark(c)) return true;
    if (CodeAt(text, i, code) || CodeAt(text, i, kDrawingCode)) return true;
  }
  return false;
}

bool IsValueToken(std::string_view token, std::string_view degreeSymbol) {
  return HasDigit(token) && !HoldsAngleOrFraction(token, degreeSymbol) && !IsFeetAndInches(token);
}

}  // namespace korvalo::geometry
