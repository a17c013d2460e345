/*
 * Checks the row file reader and writer against each other: every file the reader accepts must
 * hold exactly the announced number of rows, each with one value per column, and writing those
 * columns and rows again must reproduce the input byte for byte. Each input runs twice, once as
 * given and once with its trailing checksum recomputed, so inputs that would stop at a checksum
 * mismatch also reach the row decoding.
 */
#include "FuzzChecks.h"

#include "qvDB/data/qvRowFile.h"

#include <zlib.h>

namespace fuzzchecks {

namespace {

// Reads the file; when it is accepted, writes its columns and rows again, which must give
// the same bytes.
void readAndRewrite(std::string_view bytes) {
  ClearWorkFolder();
  const std::string path = WorkFolder() + "/input.qvr";
  WriteWholeFile(path, bytes);
  std::vector<TqvRowFileColumn> columns;
  std::vector<std::vector<TqvVariant>> rows;
  // A refusal with EqvRowFileError is an allowed outcome and ends the check; any other exception
  // escapes.
  try {
    TqvRowFileReader reader(path);
    columns = reader.Columns();
    const std::uint64_t count = reader.RowCount();
    std::vector<TqvVariant> row;
    while (reader.ReadRow(row)) {
      FUZZ_EXPECT(row.size() == columns.size(), "a row of " + std::to_string(row.size()) + " values for " +
                                                    std::to_string(columns.size()) + " columns");
      rows.push_back(row);
      // Checked inside the loop so that a file announcing fewer rows fails at the first extra row.
      FUZZ_EXPECT(rows.size() <= count, "more rows than the header announces");
    }
    FUZZ_EXPECT(rows.size() == count, "fewer rows than the header announces");
  } catch (const EqvRowFileError &) {
    return;
  }
  const std::string copy = WorkFolder() + "/copy.qvr";
  TqvRowFileWriter writer(copy, columns);
  for (const auto &row : rows)
    writer.WriteRow(row);
  writer.Commit();
  const std::string written = ReadWholeFile(copy);
  FUZZ_EXPECT(written == bytes,
              "the file reads but writes back as other bytes: " + Show(bytes) + " versus " + Show(written));
}

} // namespace

void CheckRowFile(std::string_view input) {
  readAndRewrite(input);
  // The same bytes with a checksum that matches them, so that the rows themselves are judged.
  constexpr std::size_t fixedHeader = 20, checksum = 4;
  if (input.size() >= fixedHeader + checksum) {
    std::string patched(input);
    const std::size_t end = patched.size() - checksum;
    uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(patched.data() + fixedHeader), uInt(end - fixedHeader));
    for (std::size_t i = 0; i < checksum; ++i)
      patched[end + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    // A file whose checksum already matched was judged by the first run and is not read again.
    if (patched != input)
      readAndRewrite(patched);
  }
}

} // namespace fuzzchecks
