#include "platform/viewer/layer_table.h"

#include "common/utf8.h"
#include "platform/viewer/dxf_pairs.h"

namespace korvalo::viewer {
namespace {

// Valid UTF-8 comes back unchanged from decoding and encoding again;
// malformed bytes come back as U+FFFD.
bool ValidUtf8(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return utf8::Encode(utf8::Decode(s)) == s;
  return true;
}

}  // namespace

std::string Utf8OrWindows1252(std::string_view bytes) {
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out += ch;
    else
      out += utf8::FromWindowsCode(c);
  }
  return out;
}

namespace {

// Where the search for the layer table ended.
enum class TableFound { Found, None, ContentEnded };

// Reads on to the layer table's first record (past the pairs that open the
// table): None when the TABLES section ends without one or the end mark
// comes first, and, `tablesFirst`, when the blocks or entities begin (the
// tables come before them).
TableFound FindLayerTable(DxfPairs& pairs, bool tablesFirst) {
  int code = 0;
  std::string_view value;
  enum class Where { Outside, SectionStart, Tables, TableStart } where = Where::Outside;
  while (pairs.Next(code, value)) {
    switch (where) {
      case Where::Outside:
        if (code == 0 && DxfPairs::IsKeyword(value, "SECTION")) where = Where::SectionStart;
        if (code == 0 && DxfPairs::IsKeyword(value, "EOF")) return TableFound::None;
        break;
      case Where::SectionStart:
        if (tablesFirst && code == 2 &&
            (DxfPairs::IsKeyword(value, "BLOCKS") || DxfPairs::IsKeyword(value, "ENTITIES")))
          return TableFound::None;
        where = (code == 2 && DxfPairs::IsKeyword(value, "TABLES")) ? Where::Tables : Where::Outside;
        break;
      case Where::Tables:
        if (code == 0 && DxfPairs::IsKeyword(value, "ENDSEC")) return TableFound::None;
        if (code == 0 && DxfPairs::IsKeyword(value, "TABLE")) where = Where::TableStart;
        break;
      case Where::TableStart:
        if (code == 2) {
          if (DxfPairs::IsKeyword(value, "LAYER")) return TableFound::Found;
          where = Where::Tables;
        }
        break;
    }
  }
  return TableFound::ContentEnded;
}

}  // namespace

std::optional<std::vector<DxfLayerRecord>> ReadDxfLayerTable(std::string_view content, const NameDecoder& decodeName) {
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  if (FindLayerTable(pairs, false) != TableFound::Found) return std::nullopt;
  int code = 0;
  std::string_view value;
  std::vector<DxfLayerRecord> records;
  bool inRecord = false;
  bool named = false;
  while (pairs.Next(code, value)) {
    if (code == 0) {
      if (inRecord && !named) return std::nullopt;
      if (DxfPairs::IsKeyword(value, "ENDTAB")) return records;
      if (!DxfPairs::IsKeyword(value, "LAYER")) return std::nullopt;
      records.emplace_back();
      inRecord = true;
      named = false;
    } else if (inRecord && code == 2) {
      if (value.empty()) return std::nullopt;
      records.back().name = decodeName ? decodeName(value) : Utf8OrWindows1252(value);
      named = true;
    } else if (inRecord && code == 62) {
      if (!DxfPairs::ParseInt(value, records.back().colour)) return std::nullopt;
    } else if (inRecord && code == 70) {
      if (!DxfPairs::ParseInt(value, records.back().flags)) return std::nullopt;
    }
  }
  return std::nullopt;  // the table was never ended
}

DxfLayerCount CountDxfTableLayers(std::string_view content, long most) {
  // Only whole lines: a last value cut in two is no entry.
  const std::size_t lineEnd = content.find_last_of("\r\n");
  content = lineEnd == std::string_view::npos ? std::string_view() : content.substr(0, lineEnd + 1);
  DxfPairs pairs(DxfPairs::AfterByteOrderMark(content));
  DxfLayerCount count;
  const TableFound found = FindLayerTable(pairs, true);
  if (found != TableFound::Found) {
    count.complete = found == TableFound::None || pairs.Bad();
    return count;
  }
  int code = 0;
  std::string_view value;
  while (pairs.Next(code, value)) {
    if (code != 0) continue;
    if (!DxfPairs::IsKeyword(value, "LAYER")) {
      // ENDTAB, or a record that ends the table as our table reader reads it.
      count.complete = true;
      return count;
    }
    if (++count.layers > most) return count;
  }
  // Content that stops reading as pairs holds no more of the table.
  count.complete = pairs.Bad();
  return count;
}

}  // namespace korvalo::viewer
