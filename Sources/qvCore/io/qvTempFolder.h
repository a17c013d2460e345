#pragma once
// A private temporary folder: a fresh folder of its own with a unique name in the system's
// temporary folder (SystemTempFolder: TMPDIR when set), mode 0700, removed with everything in
// it when the object goes. Data packages stage their files in one; tests and checks work in one.
#include <string>

class TqvTempFolder {
public:
  // Fails with EqvError naming the folder and the system's reason when it cannot be made.
  explicit TqvTempFolder(const std::string &prefix = "morwen-");
  ~TqvTempFolder();
  TqvTempFolder(const TqvTempFolder &) = delete;
  TqvTempFolder &operator=(const TqvTempFolder &) = delete;

  // The folder, without a trailing delimiter.
  const std::string &Path() const { return path_; }
  // The path of a file in the folder.
  std::string File(const std::string &name) const { return path_ + "/" + name; }
  // Removes everything in the folder, read-only entries included; the folder stays.
  void Clear() const;

private:
  std::string path_;
};
