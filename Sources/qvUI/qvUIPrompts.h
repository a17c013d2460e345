#pragma once
// The windows' answers to the framework's questions (TqvUserPrompts): Qt's dialogs.
#include "qvDB/controller/qvUserPrompts.h"

#include <QPointer>
#include <QWidget>

class TqvDialogPrompts : public TqvUserPrompts {
public:
  // The dialogs open over parent; without one, over the active window.
  explicit TqvDialogPrompts(QWidget *parent = nullptr) : parent_(parent) {}

  // An OK/Cancel question box. Cancel is its default button: Enter alone never agrees to a
  // deletion or an overwrite.
  bool Confirm(const std::string &text, const std::string &caption) override;
  // An input dialog with one line of text.
  bool InputText(const std::string &caption, const std::string &prompt, std::string &value) override;
  // File dialogs; filter in the pipe form (qvUIFileFilter.h). The save dialog asks before it
  // overwrites a file; the open dialog accepts existing files only.
  bool SaveFileName(const std::string &caption, const std::string &filter, std::string &fileName) override;
  bool OpenFileName(const std::string &caption, const std::string &filter, std::string &fileName) override;

  // A Yes/No question box; No is its default button.
  bool AskYesNo(const std::string &text, const std::string &caption);
  // A folder chooser started at folder (when it exists), which OK puts into folder.
  bool ChooseFolder(const std::string &caption, std::string &folder);

private:
  QWidget *Parent() const;
  bool AskFileName(bool save, const std::string &caption, const std::string &filter, std::string &fileName);

  QPointer<QWidget> parent_;
};
