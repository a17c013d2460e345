#pragma once
// How an attribute text of a definition file reads as a boolean. The definition reader, the
// fuzz check of definition files and the tests all read booleans through this one rule:
//   - a whole number as TryStrToInt reads it (blanks around it, a sign, "$" or "0x"
//     hexadecimal): 0 is false, any other number true ("1", "-1", "2", " 1 ");
//   - True or False in any case, exactly ("TRUE", "false"; not " True");
//   - any other decimal number, blanks around it ignored: 0 false, else true ("0.0", "1.5");
//   - anything else (blank, "yes", junk): absent, the attribute's default.
// Other files have rules of their own (ini files: TqvIniFile::ReadBool; variants: VarToBoolDef).
#include <string_view>

bool DefinitionBool(std::string_view text, bool absent);
