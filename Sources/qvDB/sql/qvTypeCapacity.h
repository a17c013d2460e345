#pragma once
// What a column type can hold, so that a change of type, length, precision or scale can be told
// to keep every value (widening) or not (narrowing). Types fall into families:
//
// - exact numbers (bit, the integers, money, decimal/numeric): digits before and after the point
//   (bit 1, tinyint 3, smallint 5, int 10, bigint 19, smallmoney 6.4, money 15.4,
//   decimal(p, s) p-s.s; a decimal without precision counts as the widest, 38.38);
// - approximate numbers: significant decimal digits (real 7, float 15);
// - characters (char, varchar, nchar, nvarchar, text, ntext): most characters (text: no limit),
//   and whether every character fits (the national types) or only the narrow set;
// - bytes (binary, varbinary, image): most bytes (image: no limit);
// - date and time: a date alone, or a date with its time;
// - anything else: only the same type holds its values.
//
// A new type holds every value of the old one when it is of the same family and at least as
// large in every measure; an exact number with no digits after the point fits an approximate
// one with at least as many digits; numbers, dates and times fit a character type long enough
// for their text. Every other change narrows.
#include <string>

enum class TqvTypeFamily { Exact, Approximate, Character, Binary, DateTime, Other };

struct TqvTypeCapacity {
  TqvTypeFamily Family = TqvTypeFamily::Other;
  int Digits = 0;    // exact: digits before the point; approximate: significant digits
  int Scale = 0;     // exact: digits after the point; date and time: 0 date alone, 1 with time
  int Length = 0;    // characters, bytes: the most a value holds; 0 no limit
  bool Wide = false; // characters: every character fits, not only the narrow set
  std::string Type;  // anything else: the type's name
};

// Whether every value of type from fits type to.
bool HoldsEveryValue(const TqvTypeCapacity &from, const TqvTypeCapacity &to);
