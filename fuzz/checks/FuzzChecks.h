#pragma once
// Checks of the readers of outside input, shared by the libFuzzer targets (fuzz/*.cpp) and the
// regression test (tests/fuzz), which feeds every stored input through the same function.
//
// A check reads one input and verifies properties that must hold for every input, not only
// that nothing crashes: a reader either refuses the input with its documented error or
// accepts it, and what it accepts survives a write and a second read unchanged. A broken
// property throws FuzzInvariantFailure; any exception other than the documented errors of
// the reader escapes as it is (both end a fuzzing run as a crash and fail the test).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzchecks {

class FuzzInvariantFailure : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

using CheckFunction = void (*)(std::string_view input);

struct FuzzTarget {
  const char *name; // the folder name under fuzz/corpus and fuzz/regressions
  CheckFunction check;
};

// The XML document: write -> read -> write is stable, formatted or not, and a document
// opened in deferred mode writes the same subtrees as one read in full.
void CheckXMLDocument(std::string_view input);
// Attribute edits on one element against a plain map: every value set reads back, and
// setting one attribute leaves the others alone.
void CheckXMLAttributes(std::string_view input);
// Definition files: a file that reads writes and reads back to the same table, the second
// write byte-identical to the first; the reader agrees with the element attributes.
void CheckDefinitionFile(std::string_view input);
// SplitText: the items, put back together with the delimiters, give the input less the
// line breaks skipped at item starts.
void CheckSplitText(std::string_view input);
// Ini files: what reads from a file writes to a new file and reads back the same; a write
// into an existing file changes one key and keeps every other line.
void CheckIniFile(std::string_view input);
// Cabinets: extraction stays inside the destination, leaves no temporary files, and what
// it extracts packs into a new cabinet that extracts to the same files.
void CheckCabinet(std::string_view input);
// Row files: a file that reads writes back byte-identical (also after its checksum is
// made to match, so that damaged rows are reached).
void CheckRowFile(std::string_view input);
// Connection values: reading values never fails, and a string built from four fields
// reads back the same four fields, for every engine.
void CheckConnectionValue(std::string_view input);
// The ODBC translation: it fails only with a database error, keeps every value exact, and
// password masking covers every password item.
void CheckODBCConnectionString(std::string_view input);

// The string cipher of stored connection strings: any stored text decrypts without failing;
// encrypt -> decrypt gives the plain text back.
void CheckCipher(std::string_view input);

// PostgreSQL's binary COPY values: a value written in binary form decodes back to its text
// (numerics, dates, times, timestamps, integers); every other text is refused, never misread.
void CheckPgBinaryValue(std::string_view input);

// Every target, in a fixed order.
const std::vector<FuzzTarget> &AllTargets();
const FuzzTarget *FindTarget(std::string_view name);

// Runs check on one input as a fuzz target does: an invariant failure is printed and aborts.
int RunFuzzInput(CheckFunction check, const std::uint8_t *data, std::size_t size);

// ---- helpers for the checks

[[noreturn]] void Fail(const std::string &what);
// Fails with the message when the condition is false; the message is only built then.
#define FUZZ_EXPECT(condition, message)                                                                      \
  do {                                                                                                       \
    if (!(condition))                                                                                        \
      ::fuzzchecks::Fail(message);                                                                           \
  } while (0)
// The bytes as C-escaped text, shortened, for failure messages.
std::string Show(std::string_view bytes, std::size_t limit = 200);

// A private temporary folder for the file-based checks, made once per process and emptied
// before each input.
const std::string &WorkFolder();
void ClearWorkFolder();
void WriteWholeFile(const std::string &path, std::string_view bytes);
std::string ReadWholeFile(const std::string &path);

// Splits the input into fields at the byte 0x01 (at most maxFields; the last field keeps
// the rest). Targets that need several strings take them this way.
std::vector<std::string> SplitFields(std::string_view input, std::size_t maxFields);

} // namespace fuzzchecks
