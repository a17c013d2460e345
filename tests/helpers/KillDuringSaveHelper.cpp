// Saves a definition file, an XML document and an ini setting in a loop until it is killed:
//
//   morwen_kill_save_helper FOLDER
//
// It goes on from the rounds found in FOLDER and reports each completed save on standard
// output as "D n", "X n" or "I n" (definition file, document, ini file), written straight to
// the descriptor so that nothing waits in a buffer when the kill comes; "R 0" comes first, once
// the files are read, so that the kills are timed from the first save, however slowly the
// process started on a busy machine. A file it cannot
// read at the start ends it with exit code 3 and the error on standard error.
#include "SaveContents.h"

#include "qvCore/io/qvFileIO.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void report(char kind, long n) {
  char line[32];
  int length = std::snprintf(line, sizeof line, "%c %ld\n", kind, n);
  if (qvio::WriteAll(STDOUT_FILENO, line, static_cast<std::size_t>(length)).Error)
    _exit(4);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  using namespace savecontents;
  const std::string folder = argv[1];
  const std::string definition = folder + "/" + DefinitionFile;
  const std::string document = folder + "/" + DocumentFile;
  const std::string ini = folder + "/" + IniFile;
  long d, x, i;
  try {
    d = readDefinitionRound(definition);
    x = readDocumentRound(document);
    i = readIniRound(ini);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "unreadable at start: %s\n", error.what());
    return 3;
  }
  if (d < 0 || x < 0 || i < 0) {
    std::fprintf(stderr, "a file holds no whole round at start\n");
    return 3;
  }
  TqvIniFile settings(ini);
  report('R', 0);
  for (;;) {
    TqvResTableInfo table;
    fillTable(++d, table);
    TqvDBResXMLFiler(table).SavePath(definition);
    report('D', d);

    TqvXMLDocument doc;
    fillDocument(++x, doc);
    doc.SavePath(document);
    report('X', x);

    settings.WriteString("Master", "Value", iniValue(++i));
    report('I', i);
  }
}
