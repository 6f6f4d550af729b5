// The forms layer's menus: items, their Qt actions, menus of many items
// shown in groups, and pop-up menus.
#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <memory>

#include "platform/forms/form.h"
#include "platform/forms/widgets.h"

namespace korvalo::forms {

using detail::Access;
using detail::Q;
using detail::Raise;
using detail::RunHandler;
using detail::S;

bool detail::g_popupRunning = false;
namespace {
Menu* g_popupChosen = nullptr;
}

// --- Menu -------------------------------------------------------------------------

// A group of a menu of many items: consecutive items shown in a sub-menu of
// their own, its entry named after the first and the last.
struct Menu::Group {
  QMenu* menu = nullptr;  // holds the items' actions; owns the group's entry
  Menu* first = nullptr;
  Menu* last = nullptr;
  std::size_t count = 0;
  std::size_t shown = 0;  // of them visible: a group of none is not shown
  // Its items have their actions in its menu: made when it first opens.
  bool filled = false;
  void Retitle() {
    if (first && last)
      menu->setTitle(Q(first->caption_) + QLatin1String(" ") + QChar(0x2013) + QLatin1String(" ") +
                     Q(last->caption_));
  }
  // One item more (+1) or less (-1) visible.
  void Shown(int change) {
    shown = change > 0 ? shown + 1 : shown - 1;
    if (shown == (change > 0 ? 1U : 0U)) menu->menuAction()->setVisible(shown > 0);
  }
};

struct Menu::Groups {
  std::vector<std::unique_ptr<Group>> list;  // in menu order
  // The groups' names are brought up to date when the menu opens: an item
  // added at a group's end would otherwise name it anew each time.
  bool titlesStale = false;
  Groups() = default;
  Groups(const Groups&) = delete;
  Groups& operator=(const Groups&) = delete;
  std::size_t IndexOf(const Group* group) const {
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& g) { return g.get() == group; });
    return static_cast<std::size_t>(it - list.begin());
  }
  // A group's menu lets go of the items' actions it holds without a search.
  ~Groups() {
    for (auto& g : list) delete g->menu;
  }
};

void Menu::ShowItem(std::size_t at) {
  Menu* const prev = at > 0 ? items_[at - 1] : nullptr;
  Menu* const next = at + 1 < items_.size() ? items_[at + 1] : nullptr;
  if (!groups_) {
    items_[at]->MakeAction();
    static_cast<QMenu*>(SubMenu())->insertAction(next ? next->action_ : nullptr, items_[at]->action_);
    if (items_.size() > kMenuFlatMost) GroupItems();
    return;
  }
  Group* group = prev ? prev->group_ : next->group_;
  if (group->count >= kMenuGroupSize) {
    // A full group: an item after its last starts the next group, one
    // inside it (or before it) splits it.
    if (prev && prev == group->last) {
      group = NewGroup(groups_->IndexOf(group) + 1);
    } else {
      group = SplitGroup(group, at);
    }
  }
  JoinGroup(group, at);
}

void Menu::JoinGroup(Group* group, std::size_t at) {
  Menu* const item = items_[at];
  Menu* const prev = at > 0 ? items_[at - 1] : nullptr;
  Menu* const next = at + 1 < items_.size() ? items_[at + 1] : nullptr;
  const bool inFront = !prev || prev->group_ != group;
  const bool atEnd = !next || next->group_ != group;
  if (group->filled) {
    item->MakeAction();
    group->menu->insertAction(atEnd ? nullptr : next->action_, item->action_);
  }
  item->group_ = group;
  ++group->count;
  if (item->visible_) group->Shown(+1);
  if (inFront) group->first = item;
  if (atEnd) group->last = item;
  groups_->titlesStale = groups_->titlesStale || inFront || atEnd;
}

Menu::Group* Menu::NewGroup(std::size_t index) {
  auto& list = groups_->list;
  auto group = std::make_unique<Group>();
  group->menu = new QMenu(form_->window_);
  group->menu->setFont(form_->window_->font());
  group->menu->menuAction()->setVisible(false);  // until one of its items shows
  Group* const opening = group.get();
  QObject::connect(group->menu, &QMenu::aboutToShow, group->menu, [this, opening] {
    detail::QtBoundary boundary;
    FillGroup(opening);
  });
  QAction* before = index < list.size() ? list[index]->menu->menuAction() : nullptr;
  static_cast<QMenu*>(subMenu_)->insertAction(before, group->menu->menuAction());
  Group* made = group.get();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(group));
  return made;
}

Menu::Group* Menu::SplitGroup(Group* group, std::size_t at) {
  // The group's items around the new one at `at` (in no group yet); the
  // second half moves into a group after it.
  std::size_t from = at;
  while (from > 0 && items_[from - 1]->group_ == group) --from;
  std::size_t to = at + 1;
  while (to < items_.size() && items_[to]->group_ == group) ++to;
  std::vector<Menu*> members;
  for (std::size_t i = from; i < to; ++i)
    if (i != at) members.push_back(items_[i]);
  Group* second = NewGroup(groups_->IndexOf(group) + 1);
  second->filled = group->filled;
  const std::size_t half = members.size() / 2;
  for (std::size_t i = half; i < members.size(); ++i) {
    Menu* m = members[i];
    if (group->filled) {
      group->menu->removeAction(m->action_);
      second->menu->addAction(m->action_);
    }
    m->group_ = second;
    --group->count;
    ++second->count;
    if (m->visible_) {
      group->Shown(-1);
      second->Shown(+1);
    }
  }
  group->first = members.front();
  group->last = members[half - 1];
  second->first = members[half];
  second->last = members.back();
  groups_->titlesStale = true;
  return at > 0 && items_[at - 1]->group_ == second ? second : group;
}

void Menu::HideItem(std::size_t at) {
  Menu* const item = items_[at];
  Group* const group = item->group_;
  if (!group) return;  // shown unbroken: the action leaves the menu with it
  if (item->action_) group->menu->removeAction(item->action_);
  item->group_ = nullptr;
  --group->count;
  if (item->visible_) group->Shown(-1);
  if (group->count == 0) {
    auto& list = groups_->list;
    const std::size_t index = groups_->IndexOf(group);
    delete group->menu;  // and with it the group's entry
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  // The group's items are consecutive: its new first and last are beside.
  if (group->first == item) group->first = items_[at + 1];
  if (group->last == item) group->last = items_[at - 1];
  groups_->titlesStale = true;
}

void Menu::AfterItemRemoved() {
  if (groups_ && items_.size() <= kMenuGroupSize) UngroupItems();
}

void Menu::GroupItems() {
  auto* own = static_cast<QMenu*>(subMenu_);
  for (Menu* item : items_) own->removeAction(item->action_);
  groups_ = std::make_unique<Groups>();
  Group* group = nullptr;
  for (Menu* item : items_) {
    if (!group || group->count == kMenuGroupSize) {
      group = NewGroup(groups_->list.size());
      group->filled = true;  // the items have their actions already
    }
    group->menu->addAction(item->action_);
    item->group_ = group;
    ++group->count;
    if (item->visible_) group->Shown(+1);
    if (!group->first) group->first = item;
    group->last = item;
  }
  groups_->titlesStale = true;
}

void Menu::RetitleGroups() {
  if (!groups_ || !groups_->titlesStale) return;
  for (auto& g : groups_->list) g->Retitle();
  groups_->titlesStale = false;
}

void Menu::UngroupItems() {
  for (Menu* item : items_) item->group_ = nullptr;
  groups_.reset();
  auto* own = static_cast<QMenu*>(subMenu_);
  for (Menu* item : items_) {
    if (!item->action_) item->MakeAction();
    own->addAction(item->action_);
  }
}

void Menu::FillGroup(Group* group) {
  if (group->filled) return;
  // The groups hold the items in order: the group's first item follows the
  // items of the groups before it.
  std::size_t at = 0;
  for (const auto& g : groups_->list) {
    if (g.get() == group) break;
    at += g->count;
  }
  for (std::size_t i = at; i < at + group->count; ++i) {
    Menu* item = items_[i];
    if (!item->action_) item->MakeAction();
    group->menu->addAction(item->action_);
  }
  group->filled = true;
}

void Menu::MakeAction() {
  // A separator is a line alone: its "-" is not shown as text. The item
  // owns its action (deleted with it), and the action has no parent object:
  // Qt would look through all of a parent's children for each action
  // removed, the square of the count for a menu of many thousand items.
  action_ = new QAction(caption_ == "-" ? QString() : Q(caption_));
  if (caption_ == "-") action_->setSeparator(true);
  if (!enabled_) action_->setEnabled(false);
  if (!visible_) action_->setVisible(false);
  if (checkable_) {
    action_->setCheckable(true);
    action_->setChecked(checked_);
  }
  if (icon_) {
    action_->setIcon(*icon_);
    action_->setIconVisibleInMenu(true);
  }
  if (subMenu_) action_->setMenu(static_cast<QMenu*>(subMenu_));
  WireAction();
}

void Menu::WireAction() {
  action_->setData(QVariant::fromValue(static_cast<void*>(this)));
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    detail::QtBoundary boundary;
    Access::MenuTriggered(*this);
  });
}

QAction* Menu::Action() const {
  if (!action_ && group_) parent_->FillGroup(group_);
  return action_;
}

Menu::Menu(Form& form, const std::string& name, const std::string& caption)
    : Menu(nullptr, form, name, caption, nullptr) {}

Menu::Menu(Menu& parent, const std::string& name, const std::string& caption)
    : Menu(&parent, *parent.form_, name, caption, nullptr) {}

Menu::Menu(Menu* parent, Form& form, const std::string& name, const std::string& caption, Menu* after)
    : name_(name), form_(&form), parent_(parent), caption_(caption) {
  ++form.menuChanges_;
  QWidget* window = form.window_;
  if (!parent) {
    if (!form.menuBar_) form.menuBar_ = new QMenuBar(window);
    auto* qmenu = new QMenu(Q(caption), window);
    qmenu->setFont(window->font());  // a window of its own: it takes the form's font
    subMenu_ = qmenu;
    action_ = qmenu->menuAction();
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this] {
      detail::QtBoundary boundary;
      Access::MenuAboutToShow(*this);
    });
    auto* bar = static_cast<QMenuBar*>(form.menuBar_);
    QAction* before = nullptr;
    if (after) {
      auto& tops = form.topMenus_;
      auto it = std::find(tops.begin(), tops.end(), after);
      if (it != tops.end() && it + 1 != tops.end()) before = (*(it + 1))->action_;
      tops.insert(it == tops.end() ? tops.end() : it + 1, this);
    } else {
      form.topMenus_.push_back(this);
    }
    bar->insertAction(before, action_);
    WireAction();
    Access::LayoutForm(form);
  } else {
    // The item's action is made as it goes into a menu on screen: for an
    // item in a group, when the group first opens.
    auto& items = parent->items_;
    // The item to follow is looked for from the end, where an array's last
    // element usually is: a menu of many thousand items is made in linear time.
    std::size_t at = items.size();
    if (after) {
      const auto back = std::find(items.rbegin(), items.rend(), after);
      if (back != items.rend()) at = static_cast<std::size_t>(items.rend() - back);
    }
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), this);
    parent->ShowItem(at);
  }
}

Menu::~Menu() {
  ++form_->menuChanges_;
  // An item is in its list once; looked for from the end, where the items
  // unloaded last to first are.
  auto& items = parent_ ? parent_->items_ : form_->topMenus_;
  const auto it = std::find(items.rbegin(), items.rend(), this);
  if (it != items.rend()) {
    const auto at = std::prev(it.base());
    if (parent_) parent_->HideItem(static_cast<std::size_t>(at - items.begin()));
    items.erase(at);
    if (parent_) parent_->AfterItemRemoved();
  }
  // Items that outlive their menu are in no group.
  for (Menu* item : items_) item->group_ = nullptr;
  groups_.reset();
  auto* sub = static_cast<QMenu*>(subMenu_);
  if (parent_ || !sub) delete action_;
  delete sub;
}

void* Menu::SubMenu() {
  if (!subMenu_) {
    auto* qmenu = new QMenu(Q(caption_), form_->window_);
    qmenu->setFont(form_->window_->font());
    subMenu_ = qmenu;
    if (action_) action_->setMenu(qmenu);
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this] {
      detail::QtBoundary boundary;
      Access::MenuAboutToShow(*this);
    });
  }
  return subMenu_;
}

void Menu::SetCaption(const std::string& caption) {
  if (caption != caption_) ++form_->menuChanges_;
  caption_ = caption;
  if (action_) {
    action_->setSeparator(caption == "-");
    action_->setText(caption == "-" ? QString() : Q(caption));
  }
  if (subMenu_) static_cast<QMenu*>(subMenu_)->setTitle(Q(caption));
  if (group_ && (group_->first == this || group_->last == this)) parent_->groups_->titlesStale = true;
}

void Menu::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (action_) action_->setEnabled(enabled);
}

void Menu::SetVisible(bool visible) {
  if (group_ && visible != visible_) group_->Shown(visible ? +1 : -1);
  visible_ = visible;
  if (action_) action_->setVisible(visible);
  if (!parent_) Access::LayoutForm(*form_);
}

void Menu::SetChecked(bool checked) {
  checked_ = checked;
  checkable_ = checkable_ || checked;
  if (action_) {
    action_->setCheckable(checkable_);
    action_->setChecked(checked);
  }
}

void Menu::PerformClick() { Raise(Handlers().OnClick, index_); }

void Menu::JoinArray(const MenuEvents* handlers, int index) {
  arrayHandlers_ = handlers;
  index_ = index;
}

std::unique_ptr<Menu> Menu::CloneElement(int) const {
  // The new element goes after the last element of the array.
  Menu* after = nullptr;
  const auto& siblings = parent_ ? parent_->items_ : form_->topMenus_;
  for (auto it = siblings.rbegin(); it != siblings.rend() && !after; ++it)
    if ((*it)->arrayHandlers_ == arrayHandlers_) after = *it;
  std::unique_ptr<Menu> c(new Menu(parent_, *form_, name_, caption_, after));
  c->SetEnabled(enabled_);
  if (checked_) c->SetChecked(true);
  c->SetVisible(false);
  return c;
}

void Access::MenuTriggered(Menu& m) {
  if (detail::g_popupRunning) {
    g_popupChosen = &m;
    return;
  }
  m.PerformClick();
}

void Access::MenuAboutToShow(Menu& m) {
  m.RetitleGroups();
  if (detail::g_popupRunning) return;  // PopupMenu raised it already
  Raise(m.Handlers().OnClick, m.Index());
}

QMenu* Access::MenuWidget(Menu& m) { return static_cast<QMenu*>(m.SubMenu()); }

void Access::SetMenuIcon(Menu& m, int index, std::shared_ptr<const QIcon> icon) {
  m.iconIndex_ = index;
  m.icon_ = std::move(icon);
  if (!m.action_) return;
  if (m.icon_) {
    m.action_->setIcon(*m.icon_);
    m.action_->setIconVisibleInMenu(true);
  } else {
    m.action_->setIcon(QIcon());
  }
}

int Access::MenuIconIndex(const Menu& m) { return m.iconIndex_; }

Menu* Access::MenuOfAction(QAction* a) { return a ? static_cast<Menu*>(a->data().value<void*>()) : nullptr; }

Menu* detail::RunPopup(Menu& menu) {
  QMenu* q = Access::MenuWidget(menu);
  g_popupRunning = true;
  g_popupChosen = nullptr;
  QAction* a = nullptr;
  {
    NestedLoop nested;
    a = q->exec(QCursor::pos());
  }
  g_popupRunning = false;
  Menu* chosen = g_popupChosen ? g_popupChosen : Access::MenuOfAction(a);
  g_popupChosen = nullptr;
  return chosen;
}

}  // namespace korvalo::forms
