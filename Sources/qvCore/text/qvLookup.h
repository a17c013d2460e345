#pragma once
// The localised-text lookup. Every visible text goes through Lookup(key, default): the
// registered text reader is asked for key, and the built-in default is used when it yields
// nothing. The reader is one constant object per reader kind, registered process-wide;
// by default the language-file reader (TqvIniLanResReader, qvLanResReader.h) is registered.
#include <functional>
#include <string>

// Text reader: the base returns the key itself.
class TqvResReader {
public:
  virtual ~TqvResReader() = default;
  virtual std::string GetText(const std::string &key) const;

  static const TqvResReader &Instance();
};

// Registers reader (nullptr: none, so every lookup gives its default). The object must live
// until it is replaced; readers are stateless singletons.
void SetTextReader(const TqvResReader *reader);
const TqvResReader *TextReader();

// The current language's text for key (defaultText looked up as the key when key is empty),
// or defaultText when the reader yields an empty text or fails. Never raises.
std::string Lookup(const std::string &key, const std::string &defaultText);

// Shows an information message: caption Lookup("RSHint", "提示"), text Lookup("", message).
// The user interface installs its message box as the handler; without one the message goes
// to the standard error stream.
using TqvHintHandler = std::function<void(const std::string &caption, const std::string &text)>;
void SetHintHandler(TqvHintHandler handler);
void ShowHint(const std::string &message);
