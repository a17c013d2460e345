// morwen-cli: the headless face of the framework.
#include <cstring>
#include <iostream>

namespace {

void printUsage(std::ostream &out) {
  out << "Usage: morwen-cli COMMAND [OPTIONS]\n"
         "\n"
         "Commands:\n"
         "  help        show this text\n";
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    printUsage(std::cout);
    return argc < 2 ? 2 : 0;
  }
  std::cerr << "morwen-cli: unknown command '" << argv[1] << "' (see morwen-cli --help)\n";
  return 2;
}
