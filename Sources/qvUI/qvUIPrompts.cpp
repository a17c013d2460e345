/*
 * Answers the framework's prompts with Qt dialogs. Each method builds a modal dialog over
 * Parent(), runs exec, and writes the result into the caller's string only when the user accepts.
 * Question boxes make their negative button both the default and the escape answer. File and
 * folder names pass between std::string and QString through QFile's encodeName and decodeName, so
 * they keep the local file-name encoding.
 */
#include "qvUI/qvUIPrompts.h"

#include "qvUI/qvUIFileFilter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

QWidget *TqvDialogPrompts::Parent() const {
  // parent_ is a QPointer, so a parent destroyed after construction reads as null and the active
  // window is used instead.
  return parent_ ? parent_.data() : QApplication::activeWindow();
}

bool TqvDialogPrompts::Confirm(const std::string &text, const std::string &caption) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, Parent());
  // Cancel is both the default and the escape button, so Enter or Escape alone returns false.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

bool TqvDialogPrompts::InputText(const std::string &caption, const std::string &prompt, std::string &value) {
  QInputDialog dialog(Parent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextValue(QString::fromStdString(value));
  // On cancel, value keeps what the caller passed in.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  value = dialog.textValue().toStdString();
  return true;
}

bool TqvDialogPrompts::AskFileName(bool save, const std::string &caption, const std::string &filter,
                                   std::string &fileName) {
  QFileDialog dialog(Parent(), QString::fromStdString(caption));
  // Set on each dialog, so it is non-native even without the application attribute.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The open dialog accepts only existing files; the save dialog accepts any name.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(filter);
  // With an empty filter list, the dialog keeps its default filter instead of being given an empty
  // one.
  if (!filters.isEmpty())
    dialog.setNameFilters(filters);
  if (!fileName.empty())
    dialog.selectFile(QFile::decodeName(fileName.c_str()));
  // Rejecting the dialog, or accepting it with no file selected, leaves fileName unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  // Only the first selected file is returned, converted back to the local file-name encoding.
  fileName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  return true;
}

bool TqvDialogPrompts::SaveFileName(const std::string &caption, const std::string &filter,
                                    std::string &fileName) {
  return AskFileName(true, caption, filter, fileName);
}

bool TqvDialogPrompts::OpenFileName(const std::string &caption, const std::string &filter,
                                    std::string &fileName) {
  return AskFileName(false, caption, filter, fileName);
}

bool TqvDialogPrompts::AskYesNo(const std::string &text, const std::string &caption) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, Parent());
  // No is both the default and the escape button, so only an explicit Yes returns true.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool TqvDialogPrompts::ChooseFolder(const std::string &caption, std::string &folder) {
  QFileDialog dialog(Parent(), QString::fromStdString(caption));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  // ShowDirsOnly hides files, so only folders can be picked.
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!folder.empty())
    dialog.setDirectory(QFile::decodeName(folder.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  folder = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  return true;
}
