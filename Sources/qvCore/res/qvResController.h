#pragma once
// The resource controller couples one resource with its filer and with a controller info
// object that owns the resource set (the settings of the working context). The database
// resource controller derives from it.
//
// Objects chosen by the virtual factories (CreateInfo, CreateResInfo, CreateFiler,
// CreateSetInfo) are created on first use, so a subclass's choice always applies.
#include "qvCore/res/qvRes.h"
#include "qvCore/res/qvResFiler.h"
#include "qvCore/res/qvResSet.h"

#include <functional>
#include <memory>
#include <string>

class TqvResController;

class TqvResControllerInfo {
public:
  explicit TqvResControllerInfo(TqvResController *controller);
  virtual ~TqvResControllerInfo();
  TqvResControllerInfo(const TqvResControllerInfo &) = delete;
  TqvResControllerInfo &operator=(const TqvResControllerInfo &) = delete;

  // The class of the resource set (SetInfoClass).
  virtual std::unique_ptr<TqvResSetInfo> CreateSetInfo();
  // Hooks for subclasses; nothing here.
  virtual void Reset();
  virtual void Prepare();

  // The resource set, created on first use with AutoSave on.
  TqvResSetInfo &SetInfo();
  TqvResController *Controller() const { return controller_; }

private:
  TqvResController *controller_;
  std::unique_ptr<TqvResSetInfo> setInfo_;
};

class TqvResController {
public:
  using TqvInfoEvent = std::function<void(TqvResControllerInfo &info)>;

  TqvResController();
  virtual ~TqvResController();
  TqvResController(const TqvResController &) = delete;
  TqvResController &operator=(const TqvResController &) = delete;

  // True for a controller that works for a user interface.
  virtual bool Interactive() const;
  // The class of the resource (ResInfoClass).
  virtual std::unique_ptr<TqvResInfo> CreateResInfo();
  // The class of the filer for resInfo (FilerClass).
  virtual std::unique_ptr<TqvResFiler> CreateFiler(TqvResInfo &resInfo);
  // The class of the controller info (InfoClass).
  virtual std::unique_ptr<TqvResControllerInfo> CreateInfo();
  // The set's Load, then OnAfterLoadSettings.
  virtual void LoadSettings();
  // OnBeforeSaveSettings, then the set's Save.
  virtual void SaveSettings();
  virtual void BeginUpdate();
  virtual void EndUpdate();
  // Clears the resource.
  virtual void Clear();
  // Loads the resource through the filer (nothing for an empty name or a missing file).
  // Both take names that may begin with "$/" (the application folder).
  virtual void LoadPath(const std::string &fileName);
  // Creates the file's folder when missing, then saves the resource through the filer.
  virtual void SavePath(const std::string &fileName);
  // Expands fileName ("$/" prefix) and creates every missing folder of its directory part.
  virtual void EnsureFolder(const std::string &fileName);

  TqvResControllerInfo &Info();
  TqvResInfo &ResInfo();
  TqvResFiler &Filer();
  int UpdateCount() const { return updateCount_; }

  TqvInfoEvent OnAfterLoadSettings;
  TqvInfoEvent OnBeforeSaveSettings;

private:
  // Declared so that the filer goes first, then the resource, then the info.
  std::unique_ptr<TqvResControllerInfo> info_;
  std::unique_ptr<TqvResInfo> resInfo_;
  std::unique_ptr<TqvResFiler> filer_;
  int updateCount_ = 0;
};
