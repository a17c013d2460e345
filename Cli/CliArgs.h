#pragma once
// A small parser for "--name value", "--name=value" and "--flag" options.
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A wrong command line: the message says what is wrong; the caller adds the usage hint.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  const char *name;      // without the leading "--"
  const char *valueName; // nullptr for a flag
  bool repeatable;
  bool required;
  // "{engines}" in the text stands for the names of the engine table's engines, and
  // "{port-engines}" for those whose connections take a port.
  const char *help;
};

class Args {
public:
  // Parses args against specs; fails with UsageError on an unknown option, a missing
  // value, a repeated option that is not repeatable, a missing required option or more
  // than maxPositionals arguments that are not options.
  static Args Parse(std::span<const std::string> args, std::span<const OptionSpec> specs,
                    std::size_t maxPositionals = 0);

  bool Has(const std::string &name) const { return values_.count(name) != 0; }
  // The option's value (the last one given); empty when absent.
  std::string Value(const std::string &name) const;
  // Every value of a repeatable option, in the order given.
  const std::vector<std::string> &Values(const std::string &name) const;
  // The arguments that are not options, in the order given.
  const std::vector<std::string> &Positionals() const { return positionals_; }

private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positionals_;
};

// The options of a command as help lines: "  --name VALUE  help".
std::string OptionsHelp(std::span<const OptionSpec> specs);

// The engines whose connections take a port (their connection facet has a port key).
std::vector<std::string> PortEngineNames();

} // namespace cli
