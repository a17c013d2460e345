#pragma once
// Type OIDs of PostgreSQL's built-in types (pg_type.dat): a column's type as libpq describes it.
// They never change between server versions.
namespace qvpg::typeoid {

enum : unsigned {
  Bool = 16,
  Bytea = 17,
  Char = 18,
  Name = 19,
  Int8 = 20,
  Int2 = 21,
  Int4 = 23,
  Text = 25,
  Oid = 26,
  Json = 114,
  Float4 = 700,
  Float8 = 701,
  Bpchar = 1042,
  Varchar = 1043,
  Date = 1082,
  Time = 1083,
  Timestamp = 1114,
  Timestamptz = 1184,
  Numeric = 1700,
  Uuid = 2950,
  Jsonb = 3802
};

} // namespace qvpg::typeoid
