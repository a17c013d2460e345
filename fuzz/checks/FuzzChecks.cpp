/*
 * Shared machinery of the checks: a fixed table from corpus folder names to check functions, a
 * runner that turns a broken invariant into a printed message and an abort, and helpers the checks
 * call. Fail and FUZZ_EXPECT throw FuzzInvariantFailure, which RunFuzzInput catches, and Show
 * formats the bytes quoted in their messages. The file-based checks share one temporary folder per
 * process, empty it with ClearWorkFolder before each input, and move bytes in and out with
 * WriteWholeFile and ReadWholeFile.
 */
#include "FuzzChecks.h"

#include "qvCore/io/qvTempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fuzzchecks {

void Fail(const std::string &what) {
  throw FuzzInvariantFailure(what);
}

// Backslash and double quote get a backslash, bytes 0x20 to 0x7E are copied, and every other byte
// becomes \x and two upper-case hex digits, so a newline shows as \x0A; at most limit bytes of the
// input are shown.
std::string Show(std::string_view bytes, std::size_t limit) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  // A cut is marked with the full size: with limit 2 the input abc shows as "ab...(3 bytes)".
  if (bytes.size() > limit)
    out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out + "\"";
}

namespace {

const TqvTempFolder &work() {
  // Built on the first call and kept until the process exits, so every check in the process works
  // in the same folder.
  static const TqvTempFolder folder("morwen-fuzz-");
  return folder;
}

} // namespace

const std::string &WorkFolder() {
  return work().Path();
}

void ClearWorkFolder() {
  // Extracted files keep a read-only attribute; Clear removes them too.
  work().Clear();
}

// A failed write aborts instead of throwing, so it cannot be reported as a broken invariant of the
// reader under test.
void WriteWholeFile(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "morwen-fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Returns at least one field: with maxFields 3, a 0x01 b 0x01 c 0x01 d gives a, b and "c 0x01 d";
// an empty input gives one empty field, and maxFields 0 or 1 keeps the whole input as one field.
std::vector<std::string> SplitFields(std::string_view input, std::size_t maxFields) {
  std::vector<std::string> fields;
  while (fields.size() + 1 < maxFields) {
    std::size_t at = input.find('\x01');
    if (at == std::string_view::npos)
      break;
    fields.emplace_back(input.substr(0, at));
    input.remove_prefix(at + 1);
  }
  fields.emplace_back(input);
  return fields;
}

const std::vector<FuzzTarget> &AllTargets() {
  static const std::vector<FuzzTarget> targets = {
      {"xml", CheckXMLDocument},
      {"xml_attributes", CheckXMLAttributes},
      {"definition_file", CheckDefinitionFile},
      {"split_text", CheckSplitText},
      {"ini_file", CheckIniFile},
      {"cabinet", CheckCabinet},
      {"row_file", CheckRowFile},
      {"connection_value", CheckConnectionValue},
      {"odbc_connection_string", CheckODBCConnectionString},
      {"cipher", CheckCipher},
      {"pg_binary_value", CheckPgBinaryValue},
  };
  return targets;
}

const FuzzTarget *FindTarget(std::string_view name) {
  for (const auto &target : AllTargets())
    if (name == target.name)
      return &target;
  return nullptr;
}

// Only FuzzInvariantFailure is caught here; any other exception leaves the function, and the
// return value is always 0.
int RunFuzzInput(CheckFunction check, const std::uint8_t *data, std::size_t size) {
  try {
    check(std::string_view(reinterpret_cast<const char *>(data), size));
  } catch (const FuzzInvariantFailure &failure) {
    std::fprintf(stderr, "\n==morwen-fuzz== INVARIANT BROKEN: %s\n", failure.what());
    std::abort();
  }
  return 0;
}

} // namespace fuzzchecks
