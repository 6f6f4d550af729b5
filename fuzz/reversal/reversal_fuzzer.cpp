// Fuzz target over the reversal of a direction text, the rule every command
// that reverses relies on (the invert buttons, Flip bearing, Restore all to
// North, auto-invert): a text that is a valid direction of neither form comes
// back exactly as it stands; a valid one comes back as a valid direction of
// its own form, the opposite direction, whose reversal gives the text back.
// The result never depends on the project's mode. The traverse reads a text
// exactly when it is a valid direction of either form.
//
// Input: byte 0 'A' azimuth project, anything else bearing project; the
// bytes up to the first '\n' the drawing code of the degree sign; the rest
// the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "common/utf8.h"
#include "geometry/direction.h"

namespace {

using namespace korvalo;
using namespace korvalo::geometry;

[[noreturn]] void Fail(const char* rule, std::string_view detail) {
  std::fprintf(stderr, "reversal fuzz rule broken: %s [%.*s]\n", rule, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void Require(bool ok, const char* rule, std::string_view detail) {
  if (!ok) Fail(rule, detail);
}

enum class Form { None, Bearing, Azimuth };

bool ValidIn(const std::string& text, bool bearing, const std::string& code) {
  std::string copy = text;
  return IsValidDirection(copy, DirectionSettings{bearing, code});
}

Form FormOf(const std::string& text, const std::string& code) {
  if (ValidIn(text, true, code)) return Form::Bearing;
  if (ValidIn(text, false, code)) return Form::Azimuth;
  return Form::None;
}

// The direction a valid text stands for, as the program writes it back:
// a bearing's letters in upper case around its middle, an azimuth's whole
// degrees with the minutes and seconds as written; blanks removed.
std::string Meaning(const std::string& text, Form form, const std::string& code) {
  const std::string compact = utf8::RemoveBlanks(text);
  if (form == Form::Bearing) {
    const std::u32string chars = utf8::Decode(compact);
    return utf8::Encode(utf8::AsciiUpper(chars.front())) + "|" + utf8::Encode(chars.substr(1, chars.size() - 2)) +
           "|" + utf8::Encode(utf8::AsciiUpper(chars.back()));
  }
  DmsParts parts;
  SplitDMS(compact, parts, DirectionSettings{false, code});
  return NumberText(ReadNumberOr("0" + parts[0], -1.0)) + "|" + parts[1] + "|" + parts[2];
}

// Two angles in degrees point opposite ways.
bool Opposite(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::fabs(d - 180.0) < 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view head = input.substr(0, newline);
  const std::string text(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  const bool bearingProject = !(head.size() > 0 && head[0] == 'A');
  const std::string code(head.size() > 1 ? head.substr(1) : std::string_view("%%D"));
  const DirectionSettings settings{bearingProject, code};
  const DirectionSettings otherMode{!bearingProject, code};

  const std::string reversed = ReverseDirection(text, settings);
  Require(reversed == ReverseDirection(text, otherMode), "a reversal does not depend on the mode", text);
  const Form form = FormOf(text, code);

  // The traverse reads a text exactly when it is a direction of either form.
  const auto angle = ReadDirectionAngle(text, settings);
  Require(angle.has_value() == (form != Form::None), "the traverse reads exactly the valid directions", text);
  Require(angle.has_value() == ReadDirectionAngleByCharacters(text, settings).has_value(),
          "fast and slow readings agree", text);
  Require(IsDirectionOfEitherForm(text, settings) == (form != Form::None), "either form is either form", text);

  if (form == Form::None) {
    Require(reversed == text, "a text that is no direction stays exactly as it stands", text);
    return 0;
  }
  // A drawing code made of a direction's own characters (a digit, a mark, a
  // blank) cannot be told from them: a reversal may spell it where the
  // original did not. The rules below hold for every other code.
  if (code.find_first_of("0123456789'\" ") != std::string::npos) return 0;
  Require(reversed != text, "a valid direction is turned", text);
  Require(FormOf(reversed, code) == form, "the reversal is a valid direction of the text's form", text);
  const std::string back = ReverseDirection(reversed, settings);
  Require(FormOf(back, code) == form, "reversed twice, a direction keeps its form", text);
  Require(Meaning(back, form, code) == Meaning(text, form, code), "reversed twice, a direction is the text back",
          text);
  Require(ReverseDirection(back, settings) == reversed, "a reversal the program wrote turns back exactly", text);
  const auto turned = ReadDirectionAngle(reversed, settings);
  Require(turned.has_value() && Opposite(*angle, *turned), "the reversal reads as the opposite direction", text);
  return 0;
}
