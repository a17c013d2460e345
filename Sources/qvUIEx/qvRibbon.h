#pragma once
// A ribbon-like command bar: an application button with its menu, a quick-access toolbar, and
// tabs holding titled groups of tool buttons (each button shows an action). Tabs and groups
// are found by object name; their captions are set by the window in the current language.
#include <QFrame>
#include <QTabWidget>
#include <map>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class TqvRibbonGroup : public QFrame {
  Q_OBJECT
public:
  explicit TqvRibbonGroup(QWidget *parent = nullptr);
  void SetTitle(const QString &title);
  QString Title() const;
  // A button showing action (its text under its icon); a thin line between parts; a widget.
  QToolButton *AddAction(QAction *action);
  void AddSeparator();
  void AddWidget(QWidget *widget);

private:
  QHBoxLayout *items_;
  QLabel *title_;
};

class TqvRibbon : public QWidget {
  Q_OBJECT
public:
  explicit TqvRibbon(QWidget *parent = nullptr);

  QToolButton &ApplicationButton() { return *applicationButton_; }
  QMenu &ApplicationMenu() { return *applicationMenu_; }
  QToolBar &QuickAccess() { return *quickAccess_; }
  QTabWidget &Tabs() { return *tabs_; }

  // A new tab (object name name) and a new group in it.
  QWidget *AddTab(const QString &name);
  TqvRibbonGroup *AddGroup(QWidget *tab, const QString &name);
  void SetTabText(QWidget *tab, const QString &text);
  // The tab (as AddTab gave it) at index of Tabs().
  QWidget *Tab(int index) const;

private:
  QWidget *PageOf(QWidget *tab) const;

  std::map<QWidget *, QWidget *> pages_; // tab -> the scroll area Tabs() holds
  QToolButton *applicationButton_;
  QMenu *applicationMenu_;
  QToolBar *quickAccess_;
  QTabWidget *tabs_;
};
