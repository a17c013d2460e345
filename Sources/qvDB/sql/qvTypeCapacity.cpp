/*
 * Decides whether changing a column's type keeps every value. It compares the TqvTypeCapacity
 * measures family by family. When the target is a character type, textWidth gives the text length
 * of a number or date. fitsLength treats a limit of 0 as no limit.
 */
#include "qvDB/sql/qvTypeCapacity.h"

#include "qvCore/text/qvSysUtils.h"

namespace {

// The most characters the text of a value of type takes; 0 when it has no bound.
int textWidth(const TqvTypeCapacity &type) {
  switch (type.Family) {
  case TqvTypeFamily::Exact:
    // Digits counts only the digits before the point. For example, decimal(10, 2) has Digits 8 and
    // Scale 2, so it needs 8 + 2 + 2 = 12 characters.
    return type.Digits + type.Scale + 2; // sign and point
  case TqvTypeFamily::Approximate:
    return 24;
  case TqvTypeFamily::DateTime:
    return type.Scale > 0 ? 26 : 10;
  default:
    return 0;
  }
}

// A limit of 0 means none.
bool fitsLength(int from, int to) {
  // An unbounded source (from 0) fits only an unbounded target, so text into varchar(100) narrows
  // even though most values would fit.
  return to == 0 || (from != 0 && from <= to);
}

} // namespace

bool HoldsEveryValue(const TqvTypeCapacity &from, const TqvTypeCapacity &to) {
  if (from.Family == to.Family) {
    switch (from.Family) {
    case TqvTypeFamily::Exact:
      return from.Digits <= to.Digits && from.Scale <= to.Scale;
    case TqvTypeFamily::Approximate:
      return from.Digits <= to.Digits;
    case TqvTypeFamily::Character:
      // The widths must match in one direction only: nvarchar(50) into varchar(50) narrows, while
      // varchar(50) into nvarchar(50) widens.
      return fitsLength(from.Length, to.Length) && (to.Wide || !from.Wide);
    case TqvTypeFamily::Binary:
      return fitsLength(from.Length, to.Length);
    case TqvTypeFamily::DateTime:
      return from.Scale <= to.Scale;
    case TqvTypeFamily::Other:
      return SameText(from.Type, to.Type);
    }
  }
  // For example, int (10 digits, scale 0) fits float (15) but not real (7), and money (scale 4)
  // never fits an approximate type.
  if (from.Family == TqvTypeFamily::Exact && to.Family == TqvTypeFamily::Approximate)
    return from.Scale == 0 && from.Digits <= to.Digits;
  if (to.Family == TqvTypeFamily::Character) {
    const int width = textWidth(from);
    return width > 0 && fitsLength(width, to.Length);
  }
  return false;
}
