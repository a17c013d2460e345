#pragma once
// Type vocabularies of the dialects. A column's type is written with the common
// names (SQL Server's); every engine has its own name for each position of the
// common list, and names translate between vocabularies by position.
//
// The classes hold no state: each is one constant descriptor object, reached
// through its Instance(), whose operations are virtual.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Positions of the type table. 0 to 23 exist in every vocabulary; SQL Server's
// own list has the two more at the end.
enum TqvTypePos : int {
  tpTinyInt,
  tpSmallInt,
  tpInt,
  tpBigInt,
  tpFloat,
  tpReal,
  tpMoney,
  tpSmallMoney,
  tpDecimal,
  tpNumeric,
  tpBit,
  tpDateTime,
  tpTimestamp,
  tpDate,
  tpChar,
  tpNChar,
  tpVarChar,
  tpNVarChar,
  tpText,
  tpNText,
  tpImage,
  tpBinary,
  tpVarBinary,
  tpUnknown,
  tpSqlVariant,
  tpUniqueIdentifier
};

// Number of positions shared by all vocabularies.
inline constexpr int qvCommonTypeCount = 24;

// A type only one engine has, written there as it is named, and the position of
// the common list that stands for it on the other engines: the closest type that
// loses neither range nor precision (MySQL's INT UNSIGNED is a bigint elsewhere).
struct TqvOwnType {
  const char *name;
  TqvTypePos common;
};

// The common vocabulary (also Access's and SQL Anywhere's list), and the base of
// the engine vocabularies.
class TqvSQLDataType {
public:
  static const TqvSQLDataType &Instance();
  virtual ~TqvSQLDataType() = default;
  TqvSQLDataType(const TqvSQLDataType &) = delete;
  TqvSQLDataType &operator=(const TqvSQLDataType &) = delete;

  // This vocabulary's name at index; empty outside 0 .. TypeCount() - 1.
  virtual std::string TypeName(int index) const;
  // Lowest position whose name equals name ignoring case; -1 when none.
  virtual int IndexOfType(std::string_view name) const;
  // name is this vocabulary's tinyint, smallint, int, bigint, money, smallmoney or bit.
  virtual bool IsIntegerType(std::string_view name) const;
  virtual int TypeCount() const;
  // This vocabulary's name to the common name at the same position (empty when
  // unknown or beyond the common list).
  virtual std::string ToCommonType(std::string_view name) const;
  // A common name to this vocabulary's name at the same position.
  virtual std::string FromCommonType(std::string_view name) const;
  // The name as this vocabulary writes it when name is one of its own types (beyond the
  // common list), empty otherwise.
  std::string OwnType(std::string_view name) const;

  // The accessor of one position: what this vocabulary writes for that type.
  // Vocabularies may answer another position's name (Access has no wide types).
  virtual std::string TypeOf(TqvTypePos pos) const;

  std::string TinyIntType() const { return TypeOf(tpTinyInt); }
  std::string SmallIntType() const { return TypeOf(tpSmallInt); }
  std::string IntType() const { return TypeOf(tpInt); }
  std::string BigIntType() const { return TypeOf(tpBigInt); }
  std::string FloatType() const { return TypeOf(tpFloat); }
  std::string RealType() const { return TypeOf(tpReal); }
  std::string MoneyType() const { return TypeOf(tpMoney); }
  std::string SmallMoneyType() const { return TypeOf(tpSmallMoney); }
  std::string DecimalType() const { return TypeOf(tpDecimal); }
  std::string NumericType() const { return TypeOf(tpNumeric); }
  std::string BitType() const { return TypeOf(tpBit); }
  std::string DateTimeType() const { return TypeOf(tpDateTime); }
  std::string TimestampType() const { return TypeOf(tpTimestamp); }
  std::string DateType() const { return TypeOf(tpDate); }
  std::string CharType() const { return TypeOf(tpChar); }
  std::string NCharType() const { return TypeOf(tpNChar); }
  std::string VarCharType() const { return TypeOf(tpVarChar); }
  std::string NVarCharType() const { return TypeOf(tpNVarChar); }
  std::string TextType() const { return TypeOf(tpText); }
  std::string NTextType() const { return TypeOf(tpNText); }
  std::string ImageType() const { return TypeOf(tpImage); }
  std::string BinaryType() const { return TypeOf(tpBinary); }
  std::string VarBinaryType() const { return TypeOf(tpVarBinary); }
  std::string UnknownType() const { return TypeOf(tpUnknown); }

protected:
  TqvSQLDataType();
  explicit TqvSQLDataType(std::span<const char *const> names, std::span<const TqvOwnType> ownTypes = {});

private:
  std::span<const char *const> names_;
  std::span<const TqvOwnType> ownTypes_;
};

// Translates any engine's type name into the common name.
class TqvSQLTrans {
public:
  static const TqvSQLTrans &Instance();
  // Asks the vocabularies in turn; the first non-empty answer wins, empty when no
  // vocabulary knows the name.
  std::string ToCommonType(std::string_view name) const;
  // The vocabularies of the engines, in the order of the engine table (which defines this).
  static std::vector<const TqvSQLDataType *> Vocabularies();

private:
  TqvSQLTrans() = default;
};
