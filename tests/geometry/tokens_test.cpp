#include "geometry/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf8.h"

namespace korvalo::geometry {
namespace {

using Tokens = std::vector<std::string>;

std::string Joined(const Tokens& tokens) {
  std::string all;
  for (const std::string& t : tokens) all += t;
  return all;
}

struct TokenCase {
  const char* text;
  Tokens tokens;
  const char* degreeSymbol = "%%D";
};

// One table: what a surveyor's picked text becomes. The seconds mark is the
// double quote; "°" is U+00B0 and "ø" U+00F8.
const TokenCase kTokenCases[] = {
    // Typical drawing texts.
    {"LOT 12 N45%%d30'15\"E 100.00=", {"LOT", "12", "N45%%d30'15\"E", "100.00"}},
    {"N 45 %%D 30 ' 15 \" E", {"N45%%D30'15\"E"}},
    {"R=150.00", {"R", "150.00"}},
    {"{\\A1;N45%%D30'15\"E}", {"N45%%D30'15\"E"}},
    {"N45 S45%%D30'15\"E", {"N45S45%%D30'15\"E"}},
    {"90%%D 45%%D N45%%D30'15\"E", {"90%%D", "45%%D", "N45%%D30'15\"E"}},
    {"12.50", {"12.50"}},
    // Without a blank after cleaning the text is one token, even empty.
    {"", {""}},
    {"   ", {""}},
    {"{}", {""}},
    {"N45%%D30'15\"E", {"N45%%D30'15\"E"}},
    {"{LOT5}", {"LOT5"}},
    {"{LOT5", {"{LOT5"}},
    // "=" turns into a blank after the ends were trimmed.
    {"=", {}},
    {" =12.5= ", {"12.5"}},
    {"A  =  B", {"A", "B"}},
    // Formatting codes go wherever they stand, however long; their digits
    // are never a value.
    {"\\A1;12.50", {"12.50"}},
    {"\\H2x;12.50", {"12.50"}},
    {"\\Fabc12;text", {"text"}},
    {"\\fArial|b0|i0|c0|p34;N 12\u00B034'56\" W\\P98.76'", {"N12\u00B034'56\"W", "98.76'"}},
    {"{\\fArial|b1|i0|c0|p34;\\H0.7x;\\C1;LOT} 12", {"LOT", "12"}},
    {"\\W0.8;\\Q15;\\T1.1;\\c255;\\pxi-3,l3;S 10%%D00'00\" E", {"S10%%D00'00\"E"}},
    {"\\LN 45%%D30'15\" E\\l \\O100.00\\o \\K5\\k", {"N45%%D30'15\"E", "100.00", "5"}},
    {"{\\H2;{\\C3;10}.5}", {"10.5"}},
    {"\\S1/2;", {"1/2"}},
    // A code cut off before its ";" and a lone brace stay as written.
    {"\\H12", {"\\H12"}},
    // "\U+XXXX" is the character, in a single-line text as in a multi-line one.
    {"\\U+0394=30%%d00'00\"", {"\u0394", "30%%d00'00\""}},
    {"R\\U+003D150.00", {"R", "150.00"}},
    {"\\U+00B1", {"\u00B1"}},
    {"\\U+12", {"\\U+12"}},
    // Escaped backslash and braces are the characters themselves.
    {"\\{LOT\\} 5", {"{LOT}", "5"}},
    {"\\A1;", {""}},
    {"{\\H2x;LOT 7}", {"LOT", "7"}},
    // Lower case is found and kept.
    {"n 45%%d30'15\" e 12", {"n45%%d30'15\"e", "12"}},
    // Text after the E or W is split off, with or without a blank.
    {"N45%%D30'15\"E 100.00 LOT 5", {"N45%%D30'15\"E", "100.00", "LOT", "5"}},
    {"N 45%%D30'15\"EAST 5", {"N45%%D30'15\"E", "AST", "5"}},
    {"S 45%%D30'15\" W120.00", {"S45%%D30'15\"W", "120.00"}},
    // Azimuths and bearings without minutes or seconds are only split.
    {"45%%D30'15\" 100", {"45%%D30'15\"", "100"}},
    {"N 45%%D30' E", {"N", "45%%D30'", "E"}},
    {"N 45%%D E 100", {"N", "45%%D", "E", "100"}},
    // The degree sign as U+00B0 or U+00F8.
    {"N 45°30'15\" E", {"N45°30'15\"E"}},
    {"S 45ø30'15\" W 10", {"S45ø30'15\"W", "10"}},
    // A degree code holding an "e": the bearing ends at its own E.
    {"N 45deg30'15\"E 10", {"N45deg30'15\"E", "10"}, "deg"},
    {"N 45DEG30'15\"W 10", {"N45DEG30'15\"W", "10"}, "deg"},
    {"S 4w30'15\"E 10", {"S4w30'15\"E", "10"}, "w"},
    // A degree code that is a quadrant letter reads as the degree sign.
    {"S 4w30'15\"W 10", {"S", "4w30'15\"W", "10"}, "w"},
    // With no degree code only the sign itself counts.
    {"N 45%%D30'15\"E", {"N", "45%%D30'15\"E"}, ""},
    {"N 45°30'15\"E", {"N45°30'15\"E"}, ""},
    // Multi-byte characters before a bearing do not shift it.
    {"Łot № 5 N 45°30'15\"E 7", {"Łot", "№", "5", "N45°30'15\"E", "7"}},
    {"é N 45%%D30'15\"W", {"é", "N45%%D30'15\"W"}},
    // Only the blank separates; a tab is part of a word.
    {"12\t5 7", {"12\t5", "7"}},
    // A label of two lines: a paragraph break of a multi-line text or a line
    // break separates like a blank, and each line is read on its own.
    {"S45°30'15\"W\\P150.02", {"S45°30'15\"W", "150.02"}},
    {"S45°30'15\"W\n150.02", {"S45°30'15\"W", "150.02"}},
    {"S45°30'15\"W\r\n150.02", {"S45°30'15\"W", "150.02"}},
    {"S 45%%D30'15\" W\\PN 10%%D00'00\" E", {"S45%%D30'15\"W", "N10%%D00'00\"E"}},
    {"{\\A1;N45%%D30'15\"E}\\P100.00", {"N45%%D30'15\"E", "100.00"}},
    {"{\\A1;S45°30'15\"W\\P150.02}", {"S45°30'15\"W", "150.02"}},
    {"\\P12", {"12"}},
    {"LOT 5\\P\\P\\P", {"LOT", "5"}},
    {"\\P\\P", {""}},
    // "\\" is an escaped backslash: no break; a lower-case "\p" is a format code.
    {"AB\\\\PC", {"AB\\PC"}},
    {"AB\\pC", {"AB\\pC"}},
    // A whole number and the fraction after it on the same line are one
    // mixed number, its blank dropped, as a fraction stacked right after the
    // number reads; the rest of the text is read as before.
    {"N 10%%d00'00\" E 50 \\S1/2;'", {"N10%%d00'00\"E", "501/2'"}},
    {"50\\S1/2;'", {"501/2'"}},
    {"L=155 1/2' R=300", {"L", "1551/2'", "R", "300"}},
    {"50 \u00BD", {"50\u00BD"}},
    {"1,050 3\u20448 7 1\u22154\"", {"1,0503\u20448", "71\u22154\""}},
    {"5 1/2 1/4 N45%%D30'15\"E", {"51/2", "1/4", "N45%%D30'15\"E"}},
    // A fraction in raised and lowered digits, with the fraction slash or
    // "/", is a fraction as well.
    {"50 \u00B9\u2044\u2082'", {"50\u00B9\u2044\u2082'"}},
    {"N45%%d30'15\" E 50 \u00B9/\u2082'", {"N45%%d30'15\"E", "50\u00B9/\u2082'"}},
    {"7 \u00B3\u2044\u2081\u2086\"", {"7\u00B3\u2044\u2081\u2086\""}},
    // A line that is only a fraction completes the whole number that ends the
    // line before it, as a text of its own does.
    {"50\\P1/2", {"501/2"}},
    {"L=50\\P\u00BD'", {"L", "50\u00BD'"}},
    // Feet and the inches after them are one token: a length in feet and
    // inches, with or without a dash, the inches whole, decimal or with a
    // fraction.
    {"N20%%d00'00\" E 50' 6\"", {"N20%%d00'00\"E", "50'6\""}},
    {"50' - 6 1/2\" 7", {"50'-61/2\"", "7"}},
    {"50'-6 1/2\"", {"50'-61/2\""}},
    {"1,050.5'- 6.25\"", {"1,050.5'-6.25\""}},
    {"50\u2032 6\u2033", {"50\u20326\u2033"}},
    // Inches without their mark follow whole feet only.
    {"50' 6", {"50'6"}},
    {"50' 6 \u00BD", {"50'6\u00BD"}},
    {"100.00' 5", {"100.00'", "5"}},
    // A number followed by another word, a slash without a fraction, a line
    // that holds more than a fraction, feet without inches and inches
    // without feet stay apart.
    {"50 FT 1/2", {"50", "FT", "1/2"}},
    {"50 1/ 2", {"50", "1/", "2"}},
    {"50\\P1/2 MILE", {"50", "1/2", "MILE"}},
    {"50.5\\P1/2", {"50.5", "1/2"}},
    {"50' N", {"50'", "N"}},
    {"50 6\"", {"50", "6\""}},
};

TEST(TokensTest, PickedTextsGiveTheirTokens) {
  for (const TokenCase& c : kTokenCases) {
    Tokens tokens;
    AppendTextTokens(c.text, TokenSettings{c.degreeSymbol}, tokens);
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_EQ(Joined(tokens), utf8::RemoveBlanks(CleanPickedText(c.text))) << c.text;
  }
}

TEST(TokensTest, TextsAreTokenisedInOrderIntoOneCollection) {
  const Tokens tokens =
      TextsToTokens({"LOT 12", "", "N 45%%D30'15\"E", "=", "100.00"}, TokenSettings{});
  EXPECT_EQ(tokens, (Tokens{"LOT", "12", "", "N45%%D30'15\"E", "100.00"}));
}

// A whole number and a text that is only a fraction picked right after it
// are one mixed number, as plats draw the fraction apart; anything else
// after the number stays apart.
TEST(TokensTest, AFractionPickedAfterAWholeNumberCompletesIt) {
  struct Case {
    std::vector<std::string> texts;
    Tokens tokens;
  };
  const Case cases[] = {
      {{"50", "1/2'"}, {"501/2'"}},
      {{"N10%%d00'00\"E", "50", "1/2'"}, {"N10%%d00'00\"E", "501/2'"}},
      {{"N10%%d00'00\" E 1,050", "\\S1/2;'"}, {"N10%%d00'00\"E", "1,0501/2'"}},
      {{"50", "\u00BD"}, {"50\u00BD"}},
      {{"50", "\u00B9\u2044\u2082'"}, {"50\u00B9\u2044\u2082'"}},
      {{"50", "1/2", "1/4"}, {"501/2", "1/4"}},
      {{"50", "1/2 MILE"}, {"50", "1/2", "MILE"}},
      {{"50.5", "1/2"}, {"50.5", "1/2"}},
      {{"50'", "1/2"}, {"50'", "1/2"}},
      {{"50", "", "1/2"}, {"50", "", "1/2"}},
      {{"50", "12"}, {"50", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.back());
    EXPECT_EQ(TextsToTokens(c.texts, TokenSettings{}), c.tokens);
    Tokens tokens;
    for (const std::string& text : c.texts) AppendTextTokens(text, TokenSettings{}, tokens);
    EXPECT_EQ(tokens, c.tokens);
  }
}

struct PatternCase {
  const char* text;
  bool found;
  long start;  // after the call, starting from 0
  long end;    // after the call, starting from 0
};

TEST(TokensTest, BearingRecogniserGivesFirstAndLastPosition) {
  const PatternCase cases[] = {
      {"LOT 12 N45%%d30'15\"E 100.00", true, 8, 20},
      {"N 45 %%D 30 ' 15 \" E", true, 1, 20},
      // A restart keeps the first N.
      {"N45 S45%%D30'15\"E", true, 1, 17},
      // A drawing code before the bearing counts as its characters.
      {"90%%D 45%%D N45%%D30'15\"E", true, 13, 25},
      {"°° N45°30'15\"W", true, 4, 14},
      // Found nothing: start moves to the last N or S met, end stays.
      {"NOTHING", false, 6, 0},
      {"45%%D30'15\"", false, 0, 0},
      {"N45%%D30'15\"X", false, 1, 0},
      {"", false, 0, 0},
  };
  for (const PatternCase& c : cases) {
    PatternSpan span;
    EXPECT_EQ(FindBearingPattern(span, c.text, "%%D"), c.found) << c.text;
    EXPECT_EQ(span.start, c.start) << c.text;
    EXPECT_EQ(span.end, c.end) << c.text;
  }
}

TEST(TokensTest, SplitWordsConsumesTheTextAndAppends) {
  Tokens tokens{"first"};
  std::string text = "  a  bc d ";
  SplitWords(text, tokens);
  EXPECT_EQ(tokens, (Tokens{"first", "a", "bc", "d"}));
  EXPECT_TRUE(text.empty());

  std::string blanks = "   ";
  SplitWords(blanks, tokens);
  EXPECT_EQ(tokens.size(), 4u);
}

TEST(TokensTest, AzimuthRecogniserGivesFirstDigitAndSecondMark) {
  const PatternCase cases[] = {
      {"AZ 45%%D30'15\" 100", true, 4, 14},
      // The end is the second mark of the text as picked, the code counted whole.
      {"45%%d30'15\"", true, 1, 11},
      {"45° 30 ' 15 \"", true, 1, 13},
      {"N45°30'15\"E", true, 2, 10},
      {"45ø30'15\"", true, 1, 9},
      // A blank among the degree digits breaks the attempt; later digits start anew.
      {"45 %%D30'15\"", false, 10, 0},
      // Degrees and minutes alone are no azimuth.
      {"45%%D30'", false, 1, 0},
      {"", false, 0, 0},
      {"AZIMUTH", false, 0, 0},
  };
  for (const PatternCase& c : cases) {
    PatternSpan span;
    EXPECT_EQ(FindAzimuthPattern(span, c.text, "%%D"), c.found) << c.text;
    EXPECT_EQ(span.start, c.start) << c.text;
    EXPECT_EQ(span.end, c.end) << c.text;
  }
}

// The viewer's picks in both modes: the same cleaning and splitting, the
// recogniser of the project's mode, and the right button reversing every
// direction it meets.
struct ViewerCase {
  const char* text;
  bool bearing;
  Tokens left;
  Tokens right;
};

const ViewerCase kViewerCases[] = {
    {"S 45°30'15\" W 120.00", true, {"S45°30'15\"W", "120.00"}, {"N45°30'15\"E", "120.00"}},
    {"{\\A1;N10°0'0\"E}", true, {"N10°0'0\"E"}, {"S10°0'0\"W"}},
    {"\\Fabc12;text", true, {"text"}, {"text"}},
    {"\\fArial|b0|i0|c0|p34;N 12°34'56\" W\\P98.76'", true, {"N12°34'56\"W", "98.76'"}, {"S12°34'56\"E", "98.76'"}},
    {"LOT 12 N45%%d30'15\"E 100.00=", true, {"LOT", "12", "N45%%d30'15\"E", "100.00"},
     {"LOT", "12", "S45%%d30'15\"W", "100.00"}},
    {"N 45 %%D 30 ' 15 \" E", true, {"N45%%D30'15\"E"}, {"S45%%D30'15\"W"}},
    // What the recogniser finds but is no bearing is not turned.
    {"N45 S45%%D30'15\"E", true, {"N45S45%%D30'15\"E"}, {"N45S45%%D30'15\"E"}},
    {"R=150.00", true, {"R", "150.00"}, {"R", "150.00"}},
    // A direction the recogniser does not take is still turned as a word.
    {"N45°E 100", true, {"N45°E", "100"}, {"S45°W", "100"}},
    {"12.50", true, {"12.50"}, {"12.50"}},
    {"", true, {""}, {""}},
    {"=", true, {}, {}},
    // Azimuth mode: azimuths are found inside texts; bearings are not.
    {"AZ 45%%D30'15\" 100", false, {"AZ", "45%%D30'15\"", "100"}, {"AZ", "225°30'15\"", "100"}},
    {"45%%D30'15\"", false, {"45%%D30'15\""}, {"225°30'15\""}},
    {"LOT 12 N45%%d30'15\"E 100.00", false, {"LOT", "12", "N", "45%%d30'15\"", "E", "100.00"},
     {"LOT", "12", "N", "225°30'15\"", "E", "100.00"}},
    {"270° 0' 0\" 50.5", false, {"270°0'0\"", "50.5"}, {"90°0'0\"", "50.5"}},
    {"R=150.00", false, {"R", "150.00"}, {"R", "150.00"}},
    {"S 45°30'15\" W 120.00", false, {"S", "45°30'15\"", "W", "120.00"}, {"S", "225°30'15\"", "W", "120.00"}},
    // Typographic minute and second marks (’ and ′, ” and ″) read as the
    // plain ones in directions, which are written with them; other words
    // keep them.
    {"N 45°30’15” E 100", true, {"N45°30'15\"E", "100"}, {"S45°30'15\"W", "100"}},
    {"N 45 %%D 30 ′ 15 ″ E", true, {"N45%%D30'15\"E"}, {"S45%%D30'15\"W"}},
    {"S45%%d30’15”W", true, {"S45%%d30'15\"W"}, {"N45%%d30'15\"E"}},
    {"LOT 5 O’Hara N 1°0′0″ W", true, {"LOT", "5", "O’Hara", "N1°0'0\"W"}, {"LOT", "5", "O’Hara", "S1°0'0\"E"}},
    {"“Lot 5” 100’", true, {"“Lot", "5”", "100’"}, {"“Lot", "5”", "100’"}},
    {"45°30’15” 100", false, {"45°30'15\"", "100"}, {"225°30'15\"", "100"}},
    {"AZ 45° 30′ 15″ 100", false, {"AZ", "45°30'15\"", "100"}, {"AZ", "225°30'15\"", "100"}},
    // The marks keyboards and fonts give for the degree sign (º U+00BA, ˚
    // U+02DA, ∘ U+2218) are the degree sign in directions, which are written
    // with "°"; an angle written with one is found as an angle, and other
    // words keep them.
    {"N30º00'00\" E 60.00'", true, {"N30°00'00\"E", "60.00'"}, {"S30°00'00\"W", "60.00'"}},
    {"N30º00'00\"E", true, {"N30°00'00\"E"}, {"S30°00'00\"W"}},
    {"S 12˚30'00\" W", true, {"S12°30'00\"W"}, {"N12°30'00\"E"}},
    {"N 5∘0'0\" E 10", true, {"N5°0'0\"E", "10"}, {"S5°0'0\"W", "10"}},
    {"LOTE Nº 5 N 1º0'0\" W", true, {"LOTE", "Nº", "5", "N1°0'0\"W"}, {"LOTE", "Nº", "5", "S1°0'0\"E"}},
    {"Δ=12º30'00\"", true, {"Δ", "12°30'00\""}, {"Δ", "12°30'00\""}},
    {"AZ 245º30'15\" 100", false, {"AZ", "245°30'15\"", "100"}, {"AZ", "65°30'15\"", "100"}},
    {"12˚30'00\"", false, {"12°30'00\""}, {"192°30'00\""}},
    // A length in feet and inches is no azimuth to turn round.
    {"50' 6\" 10", false, {"50'6\"", "10"}, {"50'6\"", "10"}},
};

TEST(TokensTest, ViewerPicksInBothModesWithEitherButton) {
  for (const ViewerCase& c : kViewerCases) {
    const DirectionSettings directions{c.bearing, "%%D"};
    EXPECT_EQ(ViewerTextToTokens(c.text, 1, directions), c.left) << c.text << " bearing=" << c.bearing;
    EXPECT_EQ(ViewerTextToTokens(c.text, 2, directions), c.right) << c.text << " bearing=" << c.bearing;
  }
}

TEST(TokensTest, ViewerLeftButtonInBearingModeReadsAsTheCadPick) {
  for (const TokenCase& c : kTokenCases) {
    const DirectionSettings directions{true, c.degreeSymbol};
    EXPECT_EQ(ViewerTextToTokens(c.text, 1, directions), c.tokens) << c.text;
  }
}

// The CAD link's picks read the typographic marks as the viewer's do (the
// viewer's cases are in kViewerCases); a word that is an azimuth with them
// is written with the plain marks although the CAD link looks for bearings.
TEST(TokensTest, TypographicMarksAreTheMarksInDirections) {
  const TokenCase cases[] = {
      {"N 45°30’15” E 100", {"N45°30'15\"E", "100"}},
      {"LOT 5 O’Hara S45%%d30′15″W", {"LOT", "5", "O’Hara", "S45%%d30'15\"W"}},
      {"\u0394 29°39’19”", {"\u0394", "29°39'19\""}},
      // So are the look-alike degree marks.
      {"N 30\u00BA00'00\" E 60.00'", {"N30°00'00\"E", "60.00'"}},
      {"N30\u02DA00'00\"E", {"N30°00'00\"E"}},
      {"\u0394=12\u00BA30'00\"", {"\u0394", "12°30'00\""}},
  };
  for (const TokenCase& c : cases) {
    Tokens tokens;
    AppendTextTokens(c.text, TokenSettings{c.degreeSymbol}, tokens);
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
  PatternSpan span;
  EXPECT_TRUE(FindBearingPattern(span, "LOT N 45°30’15” E", "%%D"));
  EXPECT_EQ(span.start, 5);
  EXPECT_EQ(span.end, 17);
  span = {};
  EXPECT_TRUE(FindAzimuthPattern(span, "AZ 45°30′15″", "%%D"));
  EXPECT_EQ(span.start, 4);
  EXPECT_EQ(span.end, 12);
  EXPECT_EQ(WithPlainMarks("30’15” 30′15″ O’Brien"), "30'15\" 30'15\" O'Brien");
}

// An angle that is no direction and a fraction hold no value: their digits
// read as one number would be a wrong length.
TEST(TokensTest, AnglesAndFractionsAreNoValues) {
  struct Case {
    const char* token;
    bool value;
    const char* degreeSymbol = "%%D";
  };
  const Case cases[] = {
      {"100.00", true},
      {"300.00'", true},
      {"45\"", true},
      {"0", true},
      {"R", false},
      {"", false},
      {"29°39'19\"", false},
      {"29ø39'", false},
      {"30%%d00'00\"", false},
      {"30%%D", false},
      // The project's code is a degree mark, the drawing's "%%d" always.
      {"12deg30'", false, "deg"},
      {"12DEG", false, "deg"},
      {"12deg", true},
      {"29%%d39'", false, "deg"},
      {"1/2", false},
      {"121/2", false},
      {"3\u00BD", false},
      {"7\u20448", false},
      {"1\u22154", false},
      {"\u2157", false},
      // A look-alike degree mark makes an angle; raised and lowered digits
      // with a slash a fraction; feet and inches are no one number.
      {"12\u00BA30'00\"", false},
      {"5\u02DA", false},
      {"7\u2218", false},
      {"\u00B9\u2044\u2082", false},
      {"50\u00B9/\u2082'", false},
      {"50'6\"", false},
      {"50'-61/2\"", false},
      {"50'-6", false},
      {"50'6.5", false},
      {"1,050.5'6.25\"", false},
      {"50\u20196\u201D", false},
      {"6\"", true},
      {"50.5'", true},
      // A direction holds a degree mark: the callers tell it apart first.
      {"N45°30'15\"E", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValueToken(c.token, c.degreeSymbol), c.value) << c.token << " code " << c.degreeSymbol;
  }
}

// A length in feet and inches is no picked direction, although in azimuths
// "50'6\"" would read as 0°50'06": the pick takes it for the length it is.
TEST(TokensTest, FeetAndInchesAreNoPickedDirection) {
  struct Case {
    const char* token;
    bool bearing;
    bool direction;
  };
  const Case cases[] = {
      {"50'6\"", false, false},
      {"50'-6\"", false, false},
      {"0'6\"", false, false},
      {"0°50'6\"", false, true},
      {"45°30'15\"", false, true},
      {"50'", false, true},
      {"N45°30'15\"E", true, true},
      {"50'6\"", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPickedDirection(c.token, DirectionSettings{c.bearing, "%%D"}), c.direction)
        << c.token << " bearing=" << c.bearing;
  }
}

}  // namespace
}  // namespace korvalo::geometry
