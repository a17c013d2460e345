/*
 * Keeps the process-wide text reader and hint handler and routes visible texts through them. The
 * reader pointer is atomic, so a thread sees either the old reader or the new one; it starts as
 * the language-file reader. Lookup returns the default text when no reader is set, the reader
 * throws, or the reader returns an empty text.
 */
#include "qvCore/text/qvLookup.h"

#include "qvCore/text/qvLanResReader.h"

#include <atomic>
#include <iostream>

namespace {

std::atomic<const TqvResReader *> &RegisteredReader() {
  static std::atomic<const TqvResReader *> reader{&TqvIniLanResReader::Instance()};
  return reader;
}

TqvHintHandler &HintHandler() {
  static TqvHintHandler handler;
  return handler;
}

} // namespace

std::string TqvResReader::GetText(const std::string &key) const {
  // Under this base reader, Lookup returns the key itself whenever the key is non-empty.
  return key;
}

const TqvResReader &TqvResReader::Instance() {
  static const TqvResReader instance;
  return instance;
}

void SetTextReader(const TqvResReader *reader) {
  RegisteredReader().store(reader);
}

const TqvResReader *TextReader() {
  return RegisteredReader().load();
}

std::string Lookup(const std::string &key, const std::string &defaultText) {
  std::string result;
  if (const TqvResReader *reader = TextReader()) {
    try {
      // An empty key makes the default the key: Lookup("", "Saved") asks the reader for "Saved".
      result = reader->GetText(key.empty() ? defaultText : key);
    } catch (...) {
      result.clear(); // a broken language file must never stop the program
    }
  }
  return result.empty() ? defaultText : result;
}

void SetHintHandler(TqvHintHandler handler) {
  HintHandler() = std::move(handler);
}

void ShowHint(const std::string &message) {
  std::string caption = Lookup("RSHint", "提示");
  std::string text = Lookup("", message);
  if (HintHandler())
    HintHandler()(caption, text);
  else
    std::cerr << caption << ": " << text << '\n';
}
