#pragma once
// Resource sets: the settings record of one working context (a scheme): the folder of the
// definition files (work path), the resource file and folder, the connection string, and
// the name and settings file under which the set is stored. The ini-file sets derive from
// TqvResSetInfo and fill in Load, Save and the scheme operations.
#include <memory>
#include <string>
#include <vector>

class TqvCustomResSetInfo {
public:
  TqvCustomResSetInfo() = default;
  virtual ~TqvCustomResSetInfo() = default;
  TqvCustomResSetInfo(const TqvCustomResSetInfo &) = delete;
  TqvCustomResSetInfo &operator=(const TqvCustomResSetInfo &) = delete;

  // Called when the settings file name changes; nothing here.
  virtual void Changed();
  // Copies WorkPath (source's GetWorkPath), ResFile, ResPath (source's GetResPath),
  // SchemeName and SettingsFile (through their setters) and ConnectionString.
  virtual void Assign(const TqvCustomResSetInfo &source);
  // Whether the set is usable; true here.
  virtual bool Validate();
  // The application folder (with a trailing delimiter).
  virtual std::string DefaultWorkPath() const;
  // The application folder followed by "DBRes" and a delimiter.
  virtual std::string DefaultResPath() const;
  // While updating, a new scheme name does not derive the settings file name.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  // The application folder followed by name.
  virtual std::string AppFolderPath(const std::string &name) const;
  // name followed by ".ini".
  virtual std::string SettingsFileName(const std::string &name) const;

  // WorkPath as stored (it may begin with the application-folder marker "$/"), or
  // DefaultWorkPath() when empty. Not expanded.
  std::string GetWorkPath() const;
  // ResPath, or DefaultResPath() when empty.
  std::string GetResPath() const;

  const std::string &WorkPath() const { return workPath_; }
  const std::string &ResFile() const { return resFile_; }
  const std::string &ResPath() const { return resPath_; }
  const std::string &ConnectionString() const { return connectionString_; }
  const std::string &SettingsFile() const { return settingsFile_; }
  const std::string &SchemeName() const { return schemeName_; }
  bool Stored() const { return stored_; }
  int UpdateCount() const { return updateCount_; }

  // Stores path (unexpanded) when its expansion differs from the current one, then calls
  // Validate (which may create the folder); its result is not used here.
  void SetWorkPath(const std::string &path);
  void SetResFile(const std::string &name);
  void SetResPath(const std::string &path);
  void SetConnectionString(const std::string &text);
  // Stores name when different and calls Changed().
  void SetSettingsFile(const std::string &name);
  // Stores name when different; outside an update the settings file name follows it.
  void SetSchemeName(const std::string &name);
  void SetStored(bool stored) { stored_ = stored; }

private:
  std::string workPath_;
  std::string resFile_;
  std::string resPath_;
  std::string connectionString_; // plain text in memory only
  std::string settingsFile_;
  std::string schemeName_;
  bool stored_ = false;
  int updateCount_ = 0;
};

class TqvResSetInfo : public TqvCustomResSetInfo {
public:
  ~TqvResSetInfo() override = default;

  // Closes the settings and reads them again.
  void Changed() override;
  // Expands and trims GetWorkPath(); false when empty, else creates the folder with its
  // missing parents and reports whether it exists. Never raises.
  bool Validate() override;

  // Name of the application resource file; none here.
  virtual std::string AppResFileName() const;
  // Fills list with the names of all schemes; nothing here.
  virtual void FillSchemeNames(std::vector<std::string> &list);
  // Read and write the set's fields from and to its settings; nothing here.
  virtual void Load();
  virtual void Save();
  // Releases any open settings file; nothing here.
  virtual void CloseSettings();
  // Forgets the cached scheme names.
  virtual void ClearSchemeNames();
  // The application folder, "AppRes", a delimiter and AppResFileName(); empty without a name.
  virtual std::string AppResFilePath() const;
  // The settings entry of the default scheme; empty here.
  virtual std::string DefaultSchemeValue();
  // The scheme used at start; empty here.
  virtual std::string DefaultSchemeName();
  // GetWorkPath() with a trailing delimiter, name and ".qv" (the work path not expanded).
  virtual std::string TableFileName(const std::string &name) const;
  // Remembers name as the scheme used at start; nothing here.
  virtual void SetDefaultSchemeName(const std::string &name);

  // The cached scheme names, filled by FillSchemeNames on first use.
  const std::vector<std::string> &SchemeNames();

  // What a set does when its owner releases it: with AutoSave, a named scheme other than
  // the default one becomes the default. Owners call it before destroying the set (a C++
  // destructor cannot reach the overrides of SetDefaultSchemeName).
  void BeforeRelease();

  bool AutoSave = false;

private:
  std::unique_ptr<std::vector<std::string>> schemeNames_;
};
