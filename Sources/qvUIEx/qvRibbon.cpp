/*
 * Builds the ribbon widgets. TqvRibbonGroup stacks a row of buttons, separators and widgets above
 * a muted caption, and TqvRibbon places the application button and quick-access toolbar above a
 * tab widget. The widget AddTab returns is not itself a page: it sits inside a scroll area that
 * the tab widget holds, and pages_ maps one to the other so SetTabText and Tab can translate in
 * both directions. Groups go in through AddGroup, which relies on the tab's layout ending in a
 * stretch.
 */
#include "qvUIEx/qvRibbon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The items row takes the spare height (stretch 1) with the caption below it, and the fixed
// horizontal policy keeps a group at the width of its contents.
TqvRibbonGroup::TqvRibbonGroup(QWidget *parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  items_ = new QHBoxLayout;
  items_->setSpacing(2);
  title_ = new QLabel(this);
  title_->setAlignment(Qt::AlignHCenter);
  title_->setEnabled(false); // drawn in the muted colour of a caption
  layout->addLayout(items_, 1);
  layout->addWidget(title_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TqvRibbonGroup::SetTitle(const QString &title) {
  title_->setText(title);
}

QString TqvRibbonGroup::Title() const {
  return title_->text();
}

QToolButton *TqvRibbonGroup::AddAction(QAction *action) {
  auto *button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  // The name follows the action's, so an action named "save" gives a button "button_save" that can
  // be found by name.
  button->setObjectName(QStringLiteral("button_") + action->objectName());
  // A caption is never cut: a tab wider than the window scrolls instead.
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  items_->addWidget(button);
  return button;
}

void TqvRibbonGroup::AddSeparator() {
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  items_->addWidget(line);
}

void TqvRibbonGroup::AddWidget(QWidget *widget) {
  widget->setParent(this);
  items_->addWidget(widget);
}

TqvRibbon::TqvRibbon(QWidget *parent) : QWidget(parent) {
  // InstantPopup opens the menu on any click, since the button has no action of its own.
  applicationButton_ = new QToolButton(this);
  applicationButton_->setObjectName(QStringLiteral("applicationButton"));
  applicationButton_->setPopupMode(QToolButton::InstantPopup);
  applicationButton_->setText(QStringLiteral("☰"));
  applicationMenu_ = new QMenu(applicationButton_);
  applicationMenu_->setObjectName(QStringLiteral("applicationMenu"));
  applicationButton_->setMenu(applicationMenu_);
  quickAccess_ = new QToolBar(this);
  quickAccess_->setObjectName(QStringLiteral("quickAccess"));
  quickAccess_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  quickAccess_->setIconSize(QSize(16, 16));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("ribbonTabs"));
  tabs_->setDocumentMode(true);

  auto *top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(applicationButton_);
  top->addWidget(quickAccess_, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(tabs_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *TqvRibbon::AddTab(const QString &name) {
  // The tab starts without a parent; the scroll area takes it over in setWidget, and addTab
  // reparents the scroll area into the tab widget.
  auto *tab = new QWidget;
  tab->setObjectName(name);
  auto *layout = new QHBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  // The minimum-size constraint keeps the tab at least as wide as its groups, so the scroll area
  // shows a bar instead of shrinking them. The stretch, always the last item, pushes the groups to
  // the left.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addStretch();
  // A tab wider than the window scrolls sideways rather than squeezing its buttons.
  auto *scroll = new QScrollArea;
  scroll->setObjectName(name + QStringLiteral("Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(tab);
  tabs_->addTab(scroll, name);
  pages_[tab] = scroll;
  return tab;
}

TqvRibbonGroup *TqvRibbon::AddGroup(QWidget *tab, const QString &name) {
  auto *group = new TqvRibbonGroup(tab);
  group->setObjectName(name);
  // The cast only holds for a tab made by AddTab. Its stretch is the last item, so with two groups
  // count() is 3 and the new group goes in at index 2.
  auto *layout = static_cast<QHBoxLayout *>(tab->layout());
  layout->insertWidget(layout->count() - 1, group); // before the closing stretch
  return group;
}

void TqvRibbon::SetTabText(QWidget *tab, const QString &text) {
  // A widget not in pages_ is looked up as itself; if it is not a page either, indexOf gives -1.
  tabs_->setTabText(tabs_->indexOf(PageOf(tab)), text);
}

QWidget *TqvRibbon::PageOf(QWidget *tab) const {
  const auto found = pages_.find(tab);
  return found == pages_.end() ? tab : found->second;
}

// This searches pages_ linearly for the scroll area. A page not added through AddTab is returned
// as it is, and an index out of range yields the tab widget's null widget.
QWidget *TqvRibbon::Tab(int index) const {
  QWidget *page = tabs_->widget(index);
  for (const auto &[tab, scroll] : pages_)
    if (scroll == page)
      return tab;
  return page;
}
