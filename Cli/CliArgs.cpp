/*
 * Turns a command's argument list into option values and positionals by matching each "--name"
 * against a table of OptionSpec entries, and formats that same table as help lines. Parse walks
 * the arguments once and stores every value under its option name in the order given, so Value can
 * return the last value and Values all of them. Required options are checked only after the whole
 * list has been read. The help formatter expands the "{engines}" and "{port-engines}" placeholders
 * from the engine table, and PortEngineNames supplies the second list.
 */
#include "CliArgs.h"

#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvEngineTable.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace cli {

namespace {

// A linear search comparing names exactly, so letter case matters; it returns nullptr when no spec
// has the name.
const OptionSpec *findSpec(std::span<const OptionSpec> specs, const std::string &name) {
  auto it = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec &s) { return name == s.name; });
  return it == specs.end() ? nullptr : &*it;
}

} // namespace

Args Args::Parse(std::span<const std::string> args, std::span<const OptionSpec> specs,
                 std::size_t maxPositionals) {
  Args result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Anything shorter than three characters or not starting with "--" is taken as a positional. A
    // lone "-" is accepted as one, but "--" and any "-x" are refused, as is a positional beyond
    // maxPositionals.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (result.positionals_.size() >= maxPositionals || (arg.size() > 1 && arg[0] == '-'))
        throw UsageError("unexpected argument '" + arg + "'");
      result.positionals_.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    std::string value;
    bool hasInlineValue = false;
    // The split is at the first '=': "--a=b=c" gives name "a" and value "b=c", and "--table="
    // gives an empty inline value.
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasInlineValue = true;
    }
    const OptionSpec *spec = findSpec(specs, name);
    if (spec == nullptr)
      throw UsageError("unknown option '--" + name + "'");
    if (spec->valueName == nullptr) {
      if (hasInlineValue)
        throw UsageError("option '--" + name + "' takes no value");
    } else if (!hasInlineValue) {
      // Without an inline value the next argument is taken as the value as it stands, even when it
      // begins with "--".
      if (i + 1 >= args.size())
        throw UsageError("option '--" + name + "' needs a value (" + spec->valueName + ")");
      value = args[++i];
    }
    // operator[] creates the entry, so a flag is stored with one empty value and Has then reports
    // it as present.
    auto &values = result.values_[name];
    if (!values.empty() && !spec->repeatable)
      throw UsageError("option '--" + name + "' given more than once");
    values.push_back(value);
  }
  // Required options are checked only after every argument has been read, so their position on the
  // line does not matter.
  for (const OptionSpec &spec : specs)
    if (spec.required && !result.Has(spec.name))
      throw UsageError(std::string("missing option '--") + spec.name + "'");
  return result;
}

std::string Args::Value(const std::string &name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second.back();
}

const std::vector<std::string> &Args::Values(const std::string &name) const {
  // A static empty vector lets an absent option still return a reference that stays valid.
  static const std::vector<std::string> none;
  auto it = values_.find(name);
  return it == values_.end() ? none : it->second;
}

namespace {

// The names as "A, B or C".
std::string listed(const std::vector<std::string> &names) {
  // For example, {"A"} gives "A", {"A","B"} gives "A or B", {"A","B","C"} gives "A, B or C", and
  // an empty list gives "".
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

std::string withEngineNames(std::string text) {
  const std::pair<const char *, std::vector<std::string>> placeholders[] = {
      {"{engines}", EngineNames()}, {"{port-engines}", PortEngineNames()}};
  // Every occurrence of each placeholder is replaced, and the search resumes at the start of the
  // text just inserted.
  for (const auto &[placeholder, names] : placeholders)
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
      text.replace(at, std::string_view(placeholder).size(), listed(names));
  return text;
}

} // namespace

std::vector<std::string> PortEngineNames() {
  std::vector<std::string> names;
  // Engines are kept in engine-table order, and only those whose connection info has a non-empty
  // port key are included.
  for (const TqvEngineRow *row : EngineTable())
    if (!row->ConnectionInfo().PortKey().empty())
      names.push_back(row->Name);
  return names;
}

// The help is built in two passes: the first finds the widest "--name VALUE" head, and the second
// pads every head to that width plus two spaces. For example, with "--table NAME" (12 characters)
// and "--rebuild" (9), the first gets 2 spaces and the second gets 5.
std::string OptionsHelp(std::span<const OptionSpec> specs) {
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionSpec &spec : specs) {
    std::string head = std::string("--") + spec.name;
    if (spec.valueName != nullptr)
      head += std::string(" ") + spec.valueName;
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  std::string text;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    text += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + withEngineNames(specs[i].help);
    if (specs[i].required)
      text += " (required)";
    if (specs[i].repeatable)
      text += " (may be repeated)";
    text += "\n";
  }
  return text;
}

} // namespace cli
