/*
 * Builds its info, resource and filer on first use through the virtual factories, and routes
 * settings and resource files through them. Filer() asks for ResInfo() first, so the filer is
 * always bound to the resource that CreateResInfo made. The info owns the resource set and, when
 * it dies, hands that set a BeforeRelease call whose exceptions it swallows. LoadPath and SavePath
 * expand names before the filer sees them, and SavePath creates missing folders first.
 */
#include "qvCore/res/qvResController.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <filesystem>

// ---- TqvResControllerInfo ----

TqvResControllerInfo::TqvResControllerInfo(TqvResController *controller) : controller_(controller) {}

TqvResControllerInfo::~TqvResControllerInfo() {
  // A set that was never asked for is not created here just to be released.
  if (!setInfo_)
    return;
  try {
    setInfo_->BeforeRelease();
  } catch (...) {
    // Remembering the default scheme is a convenience; a failure must not escape a destructor.
  }
}

std::unique_ptr<TqvResSetInfo> TqvResControllerInfo::CreateSetInfo() {
  return std::make_unique<TqvResSetInfo>();
}

void TqvResControllerInfo::Reset() {}

void TqvResControllerInfo::Prepare() {}

TqvResSetInfo &TqvResControllerInfo::SetInfo() {
  if (!setInfo_) {
    setInfo_ = CreateSetInfo();
    // AutoSave is set only at creation, so a caller that turns it off later is not overridden by
    // the next call.
    setInfo_->AutoSave = true;
  }
  return *setInfo_;
}

// ---- TqvResController ----

TqvResController::TqvResController() = default;

TqvResController::~TqvResController() = default;

bool TqvResController::Interactive() const {
  return false;
}

std::unique_ptr<TqvResInfo> TqvResController::CreateResInfo() {
  return std::make_unique<TqvResInfo>();
}

std::unique_ptr<TqvResFiler> TqvResController::CreateFiler(TqvResInfo &resInfo) {
  return std::make_unique<TqvResFiler>(resInfo);
}

std::unique_ptr<TqvResControllerInfo> TqvResController::CreateInfo() {
  return std::make_unique<TqvResControllerInfo>(this);
}

void TqvResController::LoadSettings() {
  Info().SetInfo().Load();
  // The handler sees the set after Load has filled it; SaveSettings is the reverse, letting its
  // handler change the set before Save writes it.
  if (OnAfterLoadSettings)
    OnAfterLoadSettings(Info());
}

void TqvResController::SaveSettings() {
  if (OnBeforeSaveSettings)
    OnBeforeSaveSettings(Info());
  Info().SetInfo().Save();
}

void TqvResController::BeginUpdate() {
  // Nothing in this class reacts to the count; UpdateCount() only reports it.
  ++updateCount_;
}

void TqvResController::EndUpdate() {
  --updateCount_;
}

void TqvResController::Clear() {
  ResInfo().Clear();
}

// Names may begin with the application-folder marker; the folder is created for the
// expanded name, so the file is written (and read) under the expanded name as well.
void TqvResController::LoadPath(const std::string &fileName) {
  Filer().LoadPath(ExpandAppPath(fileName));
}

void TqvResController::SavePath(const std::string &fileName) {
  // The folder must exist before the filer opens its output stream there.
  EnsureFolder(fileName);
  Filer().SavePath(ExpandAppPath(fileName));
}

void TqvResController::EnsureFolder(const std::string &fileName) {
  const std::filesystem::path folder = std::filesystem::path(ExpandAppPath(fileName)).parent_path();
  // A bare name such as "data.res" has no parent part, so nothing is created; "/a/b/c.res" creates
  // "/a" and "/a/b" as needed.
  if (folder.empty())
    return;
  std::error_code ec;
  // The error_code overload turns a failure into an EqvError that names the folder, rather than a
  // filesystem exception.
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw EqvError("Cannot create folder \"" + folder.string() + "\". " + ec.message());
}

TqvResControllerInfo &TqvResController::Info() {
  if (!info_)
    info_ = CreateInfo();
  return *info_;
}

TqvResInfo &TqvResController::ResInfo() {
  if (!resInfo_)
    resInfo_ = CreateResInfo();
  return *resInfo_;
}

TqvResFiler &TqvResController::Filer() {
  if (!filer_)
    filer_ = CreateFiler(ResInfo());
  return *filer_;
}
