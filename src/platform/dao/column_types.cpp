/*
 * Converts between the layer's FieldDef and the SQL column text kept in the file, and checks each
 * value before it is written. ParseDeclared reads a declared type and its default text back into a
 * FieldDef. ColumnSql writes a FieldDef out as a column definition whose CHECK clauses hold the
 * same limits. Coerce converts a value to the field's kind and throws DaoError when the value
 * breaks those limits. DeclaredType and ParseDeclared must stay paired, since the words one writes
 * are the ones the other reads.
 */
#include "platform/dao/column_types.h"

#include <cmath>
#include <cstdlib>
#include <variant>

#include "common/numbers.h"
#include "common/utf8.h"
#include "platform/dao/field_rules.h"

namespace korvalo::dao::detail {

namespace {

constexpr int kDefaultTextSize = 50;

// Renders a value as SQL literal text for a DEFAULT clause. Text goes in single quotes with each
// quote doubled, so it's becomes 'it''s'.
std::string SqlLiteral(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "NULL";
  if (auto b = std::get_if<bool>(&v)) return *b ? "1" : "0";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return NumberText(*d);
  std::string out = "'";
  for (char c : std::get<std::string>(v)) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string DeclaredType(const FieldDef& f) {
  switch (f.type) {
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Integer: return "SHORTINT";
    // An auto-increment Long must be declared INTEGER, because SQLite only takes AUTOINCREMENT on
    // an INTEGER PRIMARY KEY.
    case FieldType::Long: return f.autoIncrement ? "INTEGER" : "LONGINT";
    case FieldType::Double: return "DOUBLE";
    case FieldType::Date: return "DATETIME";
    case FieldType::Text: {
      int size = f.size > 0 ? f.size : kDefaultTextSize;
      return std::string(f.allowZeroLength ? "TEXT ZEROLENGTH(" : "TEXT(") + std::to_string(size) + ")";
    }
  }
  // Reached only for a type value outside the enum's named cases.
  return "TEXT";
}

}  // namespace

FieldDef ParseDeclared(const std::string& name, std::string decl, bool pk, const char* dflt) {
  FieldDef f;
  f.name = name;
  // Upper-casing first lets "text(20)" match the same way as "TEXT(20)".
  decl = utf8::AsciiUpper(decl);
  if (decl == "BOOLEAN") {
    f.type = FieldType::Boolean;
  } else if (decl == "SHORTINT") {
    f.type = FieldType::Integer;
  } else if (decl == "INTEGER" || decl == "LONGINT") {
    f.type = FieldType::Long;
    // Only INTEGER on a primary key reads back as auto-increment; LONGINT, or INTEGER on any other
    // column, stays a plain Long.
    f.autoIncrement = pk && decl == "INTEGER";
  } else if (decl == "DOUBLE") {
    f.type = FieldType::Double;
  } else if (decl == "DATETIME") {
    f.type = FieldType::Date;
  } else {
    f.type = FieldType::Text;
    // The engine's own rule for a declared type: with INT in it, or with no
    // CHAR, CLOB, TEXT or BLOB in it and not empty, the field converts a
    // text that reads as a number.
    const auto has = [&](const char* word) { return decl.find(word) != std::string::npos; };
    f.numericText = has("INT") || (!decl.empty() && !has("CHAR") && !has("CLOB") && !has("TEXT") && !has("BLOB"));
    f.allowZeroLength = decl.find("ZEROLENGTH") != std::string::npos;
    auto open = decl.find('(');
    // The size is the number after '(', so "TEXT(20)" gives 20. A missing or unreadable number
    // gives 0, and the next line replaces it with 50.
    f.size = open == std::string::npos ? kDefaultTextSize : std::atoi(decl.c_str() + open + 1);
    if (f.size <= 0) f.size = kDefaultTextSize;
  }
  if (dflt != nullptr) {
    std::string d = dflt;
    // Unescapes a quoted default by copying each character and skipping the second quote of each
    // doubled pair, so 'it''s' gives it's.
    if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') {
      std::string s;
      for (std::size_t i = 1; i + 1 < d.size(); ++i) {
        s += d[i];
        if (d[i] == '\'' && i + 2 < d.size() && d[i + 1] == '\'') ++i;
      }
      f.defaultValue = s;
    } else if (d != "NULL") {
      // A numeric default takes the field's kind. For example, "1" on a Boolean gives true, and
      // "2.7" on a Long is truncated to 2. Text that reads as no number leaves no default.
      if (auto n = ReadNumber(d)) {
        if (f.type == FieldType::Boolean) f.defaultValue = *n != 0.0;
        else if (f.type == FieldType::Double) f.defaultValue = *n;
        else f.defaultValue = static_cast<std::int64_t>(*n);
      }
    }
  }
  // A Boolean always has a default, matching the NOT NULL DEFAULT that ColumnSql writes for it.
  if (f.type == FieldType::Boolean && IsNull(f.defaultValue)) f.defaultValue = false;
  return f;
}

std::string ColumnSql(const FieldDef& f) {
  std::string q = QuoteName(f.name);
  std::string sql = q + " " + DeclaredType(f);
  // An auto-increment column gets no CHECK and no DEFAULT; the engine fills it.
  if (f.autoIncrement) return sql + " PRIMARY KEY AUTOINCREMENT";
  switch (f.type) {
    case FieldType::Boolean: {
      bool d = IsNull(f.defaultValue) ? false : AsBool(f.defaultValue);
      sql += " NOT NULL DEFAULT " + std::string(d ? "1" : "0") + " CHECK (" + q + " IN (0, 1))";
      return sql;
    }
    case FieldType::Integer:
      sql += " CHECK (" + q + " BETWEEN -32768 AND 32767)";
      break;
    case FieldType::Long:
      sql += " CHECK (" + q + " BETWEEN -2147483648 AND 2147483647)";
      break;
    case FieldType::Text: {
      int size = f.size > 0 ? f.size : kDefaultTextSize;
      // NOCASE makes comparisons ignore letter case. The CHECK repeats the size limit for SQL that
      // bypasses Coerce.
      sql += " COLLATE NOCASE CHECK (length(" + q + ") <= " + std::to_string(size) + ")";
      if (!f.allowZeroLength) sql += " CHECK (" + q + " <> '')";
      break;
    }
    default:
      break;
  }
  if (!IsNull(f.defaultValue)) sql += " DEFAULT " + SqlLiteral(f.defaultValue);
  return sql;
}

Value Coerce(const FieldDef& f, const Value& v) {
  // A write to an auto-increment field is refused whatever the value, Null included.
  if (f.autoIncrement) {
    throw DaoError(err::kFieldNotUpdatable, "Field '" + f.name + "' cannot be updated");
  }
  if (IsNull(v)) {
    if (f.type == FieldType::Boolean) {
      throw DaoError(err::kNullNotAllowed, "Field '" + f.name + "' cannot contain a Null value");
    }
    return v;
  }
  // Empty text counts as a type mismatch, not as zero. The value is rounded half to even before
  // the range test, so 2.5 stores 2 and 32767.5 rounds to 32768 and overflows an Integer.
  auto range = [&](std::int64_t lo, std::int64_t hi) -> Value {
    if (auto s = std::get_if<std::string>(&v); s && s->empty()) {
      throw DaoError(err::kTypeMismatch, "Data type mismatch in field '" + f.name + "'");
    }
    const double read = AsDouble(v);
    if (std::isnan(read)) {
      throw DaoError(err::kTypeMismatch, "Data type mismatch in field '" + f.name + "': NaN is not a number");
    }
    double d = RoundHalfEven(read, 0);
    // An infinity fails this test and is reported as an overflow.
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) {
      throw DaoError(err::kNumericOverflow, "Numeric field overflow in field '" + f.name + "'");
    }
    return static_cast<std::int64_t>(d);
  };
  switch (f.type) {
    case FieldType::Boolean: return AsBool(v);
    case FieldType::Integer: return range(-32768, 32767);
    case FieldType::Long: return range(-2147483648LL, 2147483647LL);
    case FieldType::Double: {
      if (auto s = std::get_if<std::string>(&v); s && s->empty()) {
        throw DaoError(err::kTypeMismatch, "Data type mismatch in field '" + f.name + "'");
      }
      const double d = AsDouble(v);
      if (std::isnan(d)) {
        throw DaoError(err::kTypeMismatch, "Data type mismatch in field '" + f.name + "': NaN is not a number");
      }
      if (std::isinf(d)) {
        throw DaoError(err::kNumericOverflow,
                       "Numeric field overflow in field '" + f.name + "': an infinity cannot be stored");
      }
      return d;
    }
    case FieldType::Date: return AsText(v);
    case FieldType::Text: {
      std::string s = AsText(v);
      int size = f.size > 0 ? f.size : kDefaultTextSize;
      // A text holding a NUL byte counts by its bytes, as the field rules
      // of the file do (SQLite's length() stops at the NUL).
      const bool tooLong = utf8::Length(s) > static_cast<std::size_t>(size) ||
                           (s.find('\0') != std::string::npos && s.size() > static_cast<std::size_t>(size));
      if (tooLong) {
        throw DaoError(err::kFieldTooSmall,
                       "The field '" + f.name + "' is too small to accept the amount of data");
      }
      // Emptiness is checked after length, so an empty text reaches this test only when it fits
      // the size.
      if (s.empty() && !f.allowZeroLength) {
        throw DaoError(err::kZeroLengthRefused,
                       "Field '" + f.name + "' cannot be a zero-length string");
      }
      return s;
    }
  }
  return v;
}

}  // namespace korvalo::dao::detail
