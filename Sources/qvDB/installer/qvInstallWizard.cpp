/*
 * Holds the installer wizard's page state: the chosen page, whether an installation runs and
 * whether one finished, the finished flag overriding the page. Navigation goes through GoToPage,
 * which refuses while installing and returns a connection test's failure instead of switching.
 * Install builds the installer from InstallSettings and sets finished only when run returns.
 */
#include "qvDB/installer/qvInstallWizard.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/installer/qvInstaller.h"

TqvInstallWizard::TqvInstallWizard(const std::string &settingsFile) {
  TqvInstallSettingsFile read = ReadInstallSettings(settingsFile);
  problems_ = std::move(read.Problems);
  setup_ = std::move(read.Settings);
  // The file's engine, server and database seed the connection form.
  connection_.SetEngine(setup_.DBType);
  connection_.SetServer(setup_.Server);
  connection_.SetDatabase(setup_.Database);
}

void TqvInstallWizard::ChangeEngine(const std::string &engine) {
  if (installing_)
    return;
  connection_.SetEngine(engine);
  finished_ = false;
  page_ = Page::Connection;
}

bool TqvInstallWizard::TestsBeforeGoingTo(Page page) const {
  // Only a move to Setup from another page tests, and only for an engine with a server.
  return !installing_ && page == Page::Setup && page != CurrentPage() && connection_.HasServer();
}

std::string TqvInstallWizard::GoToPage(Page page) {
  // The test runs here, on the caller's thread; the other overload takes a result run elsewhere.
  return GoToPage(page, TestsBeforeGoingTo(page) ? connection_.TestConnection() : std::string());
}

std::string TqvInstallWizard::GoToPage(Page page, const std::string &testFailure) {
  // Navigation never reaches Finished; only a completed Install sets it.
  if (installing_ || page == CurrentPage() || page == Page::Finished)
    return {};
  if (!testFailure.empty())
    return Lookup("RSTestConnectionFailed", "测试连接失败！") + "\r\n" + testFailure;
  // Clearing finished lets Previous from the finished state return to the chosen page.
  finished_ = false;
  page_ = page;
  return {};
}

TqvInstallWizard::NextAction TqvInstallWizard::NextStep() const {
  switch (CurrentPage()) {
  case Page::Finished:
    return NextAction::Close;
  case Page::Setup:
    return NextAction::Install;
  default:
    return NextAction::GoToSetup;
  }
}

std::string TqvInstallWizard::NextCaption() const {
  switch (CurrentPage()) {
  case Page::Finished:
    return Lookup("RSBtnFinish", "完成");
  case Page::Setup:
    return Lookup("RSStartSetup", "开始安装");
  default:
    return Lookup("RSBtn2Down", "下一步>>");
  }
}

std::string TqvInstallWizard::CloseQuestion() {
  return Lookup("RSAskForExitWhenInstalling", "正在安装，确定要退出吗？");
}

std::string TqvInstallWizard::CheckDBName() const {
  return Trim(setup_.DBName).empty() ? Lookup("RSSetDBNameFirst", "请输入数据库名称") : std::string();
}

TqvInstallSettings TqvInstallWizard::InstallSettings() const {
  TqvInstallSettings settings = setup_;
  const TqvConnectionFields &fields = connection_.Fields();
  // The connection page's fields override the file's, so its engine choice wins.
  settings.DBType = fields.Engine;
  settings.User = fields.User;
  settings.Password = fields.Password;
  settings.Server = fields.Server;
  settings.Database = fields.Database;
  return settings;
}

void TqvInstallWizard::Install(const std::function<void(TqvInstaller &)> &run) {
  if (installing_ || CurrentPage() != Page::Setup)
    return;
  TqvInstaller installer(InstallSettings());
  installing_ = true;
  // The guard clears installing_ even when run throws; finished_ then stays false, on the setup
  // page.
  TqvScopeGuard done([this] { installing_ = false; });
  run(installer);
  finished_ = true;
}

std::string TqvInstallWizard::WindowCaption(const std::string &step, const std::string &detail) {
  const std::string title = Lookup("RSMorwick", "数据库安装");
  const std::string text = detail.empty() ? step : step + " " + detail;
  // Step "Orders" with no detail under title T gives "T...Orders"; SameText ignores case.
  return SameText(text, title) ? title : title + "..." + text;
}
