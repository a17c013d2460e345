#pragma once
// Questions the database resource controller asks its user: confirmations before deleting
// or overwriting, a new table name, a file to save a script to. The workbench answers them
// with dialogs; the command-line tool and the tests answer them from fixed values.
#include <optional>
#include <string>

class TqvUserPrompts {
public:
  virtual ~TqvUserPrompts() = default;
  // An OK/Cancel question; true for OK.
  virtual bool Confirm(const std::string &text, const std::string &caption) = 0;
  // An input box prefilled with value; false when cancelled (value is then unchanged).
  virtual bool InputText(const std::string &caption, const std::string &prompt, std::string &value) = 0;
  // A save-file dialog; fileName holds the suggestion and receives the choice. False when
  // cancelled.
  virtual bool SaveFileName(const std::string &caption, const std::string &filter, std::string &fileName) = 0;
  // An open-file dialog, likewise; without one every such question is cancelled.
  virtual bool OpenFileName(const std::string &caption, const std::string &filter, std::string &fileName) {
    (void)caption, (void)filter, (void)fileName;
    return false;
  }
};

// Answers every question the same way, without asking anyone.
class TqvFixedPrompts : public TqvUserPrompts {
public:
  bool Confirm(const std::string &, const std::string &) override { return ConfirmAnswer; }
  bool InputText(const std::string &, const std::string &, std::string &value) override {
    if (!TextAnswer)
      return false;
    value = *TextAnswer;
    return true;
  }
  bool SaveFileName(const std::string &, const std::string &, std::string &fileName) override {
    if (!FileAnswer)
      return false;
    fileName = *FileAnswer;
    return true;
  }

  bool OpenFileName(const std::string &caption, const std::string &filter, std::string &fileName) override {
    return SaveFileName(caption, filter, fileName);
  }

  bool ConfirmAnswer = false;
  std::optional<std::string> TextAnswer; // none: the input box is cancelled
  std::optional<std::string> FileAnswer; // none: the file dialog is cancelled
};
