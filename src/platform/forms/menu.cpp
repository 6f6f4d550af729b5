// The forms layer's menus: items, their Qt actions, menus of many items
// shown in groups that fit the screen, and pop-up menus.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <functional>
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

namespace {

// A text as a menu entry shows it with no access key: every "&" doubled.
QString AsWritten(const std::string& text) {
  QString q = Q(text);
  q.replace(QLatin1Char('&'), QLatin1String("&&"));
  return q;
}

// A caption as its action's text: as written, or with its access-key marks.
QString ActionText(const std::string& caption, bool asWritten) { return asWritten ? AsWritten(caption) : Q(caption); }

// The text a caption shows: each "&" that marks an access key dropped,
// "&&" one "&".
std::string WithoutAccessKeys(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// When no screen is known (no window system yet): a count that fits the
// smallest screens the program runs on.
constexpr std::size_t kRowsWithoutScreen = 24;

}  // namespace

std::size_t MenuRowsThatFit(const Form& form) {
  QWidget* window = form.Window();
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return kRowsWithoutScreen;
  const QFont font = window ? window->font() : QApplication::font();
  const int height = screen->availableGeometry().height();
  // Measured once for each font and screen height: a menu in the form's
  // font of one item and of two (checkable, with an icon, as the tallest
  // items are) gives the item's height and the frame's.
  struct Measured {
    QString font;
    int height = -1;
    std::size_t rows = 0;
  };
  static Measured last;
  if (last.height == height && last.font == font.key()) return last.rows;
  QMenu probe;
  probe.setFont(font);
  QPixmap square(16, 16);
  square.fill(Qt::black);
  const QIcon icon(square);
  auto addItem = [&] {
    QAction* a = probe.addAction(icon, QStringLiteral("Layer Xg"));
    a->setCheckable(true);
    a->setChecked(true);
    a->setIconVisibleInMenu(true);
  };
  addItem();
  const int one = probe.sizeHint().height();
  addItem();
  const int item = probe.sizeHint().height() - one;
  const int frame = one - item + 2 * probe.style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, &probe);
  std::size_t rows = kMenuRowsAtLeast;
  if (item > 0 && height - frame > 0) rows = std::max(rows, static_cast<std::size_t>((height - frame) / item));
  last = {font.key(), height, rows};
  return rows;
}

// A group of a menu of many items: the consecutive items [from, to) shown
// in a sub-menu of their own, its entry named after the first and the last.
// A group of many items holds groups of them in turn.
struct Menu::Group {
  Group* parent = nullptr;
  std::size_t from = 0, to = 0;
  std::size_t shown = 0;                       // of its items visible: a group of none is not shown
  std::vector<std::unique_ptr<Group>> groups;  // none: it holds the items themselves
  QMenu* menu = nullptr;                       // made as the menu holding its entry opens
  bool filled = false;                         // its entries are in its menu
  Group() = default;
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;
  // A group's menu may be the one whose item ran the change that drops the
  // groups: it goes after that event, signals cut; it holds no item.
  ~Group() {
    if (!menu) return;
    QObject::disconnect(menu, nullptr, nullptr, nullptr);
    menu->clear();
    menu->deleteLater();
  }
  void ShowEntry() const {
    if (menu) menu->menuAction()->setVisible(shown > 0);
  }
};

struct Menu::Groups {
  // The menu's own entries, in order; none until the groups are built to
  // follow the items.
  std::vector<std::unique_ptr<Group>> top;
  std::size_t rows = 0;                     // the rows they were made for
  // The leading words every item's shown caption shares, written once in a
  // group's name; found again as the menu opens after a caption changed.
  bool sharedStale = true;
  std::string shared;
};

std::size_t Menu::Rows() {
  if (rows_ == 0) rows_ = MenuRowsThatFit(*form_);
  return rows_;
}

std::string Menu::ShownCaption() const {
  return parent_ && parent_->itemsAsWritten_ ? caption_ : WithoutAccessKeys(caption_);
}

void Menu::ShowItem(std::size_t at) {
  if (!groups_) {
    items_[at]->MakeAction();
    Menu* const next = at + 1 < items_.size() ? items_[at + 1] : nullptr;
    static_cast<QMenu*>(SubMenu())->insertAction(next ? next->action_ : nullptr, items_[at]->action_);
    // A short menu is never measured: it fits any screen.
    if (items_.size() > kMenuRowsAtLeast && items_.size() > Rows()) GroupItems();
    return;
  }
  DropGroups();
}

void Menu::HideItem(std::size_t /*at*/) {
  // Shown unbroken, the action leaves the menu with the item.
  if (groups_) DropGroups();
}

void Menu::AfterItemRemoved() {
  if (groups_ && items_.size() <= Rows()) UngroupItems();
}

void Menu::GroupItems() {
  auto* own = static_cast<QMenu*>(SubMenu());
  for (Menu* item : items_)
    if (item->action_) own->removeAction(item->action_);
  groups_ = std::make_unique<Groups>();
}

void Menu::UngroupItems() {
  DropGroups();
  groups_.reset();
  auto* own = static_cast<QMenu*>(SubMenu());
  for (Menu* item : items_) {
    if (!item->action_) item->MakeAction();
    own->addAction(item->action_);
  }
}

void Menu::DropGroups() {
  if (!groups_ || groups_->top.empty()) return;
  auto* own = static_cast<QMenu*>(subMenu_);
  for (const auto& g : groups_->top)
    if (g->menu) own->removeAction(g->menu->menuAction());
  groups_->top.clear();
  for (Menu* item : items_) item->group_ = nullptr;
}

void Menu::Arrange(bool measure) {
  // A short menu is never measured: it fits any screen.
  if (items_.empty() || (!groups_ && items_.size() <= kMenuRowsAtLeast)) return;
  if (measure) rows_ = MenuRowsThatFit(*form_);
  if (!groups_) {
    if (items_.size() <= Rows()) return;
    GroupItems();
  } else if (items_.size() <= Rows()) {
    UngroupItems();
    return;
  }
  if (!groups_->top.empty() && groups_->rows != Rows()) DropGroups();
  if (groups_->top.empty()) BuildGroups();
  RetitleGroups(groups_->top);
}

void Menu::BuildGroups() {
  const std::size_t n = items_.size();
  const std::size_t rows = Rows();
  // The fewest levels that hold every item within the rows, then the
  // smallest group size that needs no more: each level about as long as
  // the others.
  std::size_t levels = 1;
  for (std::size_t reach = rows; reach < n; reach *= rows) ++levels;
  auto reaches = [&](std::size_t size) {
    std::size_t reach = 1;
    for (std::size_t l = 0; l < levels && reach < n; ++l) reach *= size;
    return reach >= n;
  };
  std::size_t size = 2;
  while (!reaches(size)) ++size;
  std::size_t span = 1;
  for (std::size_t l = 1; l < levels; ++l) span *= size;  // the items of a top-level group
  std::function<void(std::vector<std::unique_ptr<Group>>&, Group*, std::size_t, std::size_t, std::size_t)> make =
      [&](std::vector<std::unique_ptr<Group>>& into, Group* parent, std::size_t from, std::size_t to,
          std::size_t each) {
        for (std::size_t s = from; s < to; s += each) {
          auto g = std::make_unique<Group>();
          g->parent = parent;
          g->from = s;
          g->to = std::min(to, s + each);
          if (each > size) {
            make(g->groups, g.get(), g->from, g->to, each / size);
            for (const auto& child : g->groups) g->shown += child->shown;
          } else {
            for (std::size_t i = g->from; i < g->to; ++i) {
              items_[i]->group_ = g.get();
              if (items_[i]->visible_) ++g->shown;
            }
          }
          into.push_back(std::move(g));
        }
      };
  groups_->top.clear();
  make(groups_->top, nullptr, 0, n, span);
  groups_->rows = rows;
  groups_->sharedStale = true;
  auto* own = static_cast<QMenu*>(SubMenu());
  for (const auto& g : groups_->top) {
    MakeGroupMenu(g.get());
    own->addAction(g->menu->menuAction());
  }
}

void Menu::MakeGroupMenu(Group* group) {
  group->menu = new QMenu(form_->window_);
  group->menu->setFont(form_->window_->font());
  group->ShowEntry();
  QObject::connect(group->menu, &QMenu::aboutToShow, group->menu, [this, group] {
    detail::QtBoundary boundary;
    FillGroup(group);
  });
}

void Menu::FillGroup(Group* group) {
  if (!group->filled) {
    if (group->groups.empty()) {
      for (std::size_t i = group->from; i < group->to; ++i) {
        Menu* item = items_[i];
        if (!item->action_) item->MakeAction();
        group->menu->addAction(item->action_);
      }
    } else {
      for (const auto& g : group->groups) {
        MakeGroupMenu(g.get());
        group->menu->addAction(g->menu->menuAction());
      }
    }
    group->filled = true;
  }
  RetitleGroups(group->groups);
}

void Menu::ReachGroup(Group* group) {
  // The top-level groups have their menus from the start.
  if (!group->menu && group->parent) ReachGroup(group->parent);
  FillGroup(group);
}

void Menu::RetitleGroups(const std::vector<std::unique_ptr<Group>>& groups) {
  if (groups.empty()) return;
  if (groups_->sharedStale) {
    // The longest start every caption shares, cut back to its last space.
    std::string shared = items_.front()->ShownCaption();
    for (Menu* item : items_) {
      const std::string shown = item->ShownCaption();
      std::size_t k = 0;
      while (k < shared.size() && k < shown.size() && shared[k] == shown[k]) ++k;
      shared.resize(k);
      if (shared.empty()) break;
    }
    const std::size_t space = shared.rfind(' ');
    shared.resize(space == std::string::npos ? 0 : space + 1);
    groups_->shared = shared;
    groups_->sharedStale = false;
  }
  for (const auto& g : groups) g->menu->setTitle(AsWritten(GroupTitle(*g)));
}

std::string Menu::GroupTitle(const Group& group) {
  const std::string first = items_[group.from]->ShownCaption();
  std::string last = items_[group.to - 1]->ShownCaption();
  if (group.to - group.from == 1) return first;
  last.erase(0, groups_->shared.size());
  return first + " \u2013 " + last;
}

void Menu::SetItemCaptionsAsWritten(bool asWritten) {
  if (asWritten == itemsAsWritten_) return;
  itemsAsWritten_ = asWritten;
  for (Menu* item : items_)
    if (item->action_ && !item->IsSeparator())
      item->action_->setText(ActionText(item->caption_, asWritten));
  if (groups_) groups_->sharedStale = true;
}

void Menu::MakeAction() {
  // A separator is a line alone: its "-" is not shown as text. The item
  // owns its action (deleted with it), and the action has no parent object:
  // Qt would look through all of a parent's children for each action
  // removed, the square of the count for a menu of many thousand items.
  action_ = new QAction(caption_ == "-" ? QString() : ActionText(caption_, parent_ && parent_->itemsAsWritten_));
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
  if (!action_ && parent_ && parent_->groups_) {
    parent_->Arrange(false);
    if (group_) parent_->ReachGroup(group_);
  }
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
    action_->setText(caption == "-" ? QString() : ActionText(caption_, parent_ && parent_->itemsAsWritten_));
  }
  if (subMenu_) static_cast<QMenu*>(subMenu_)->setTitle(Q(caption));
  if (parent_ && parent_->groups_) parent_->groups_->sharedStale = true;
}

void Menu::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (action_) action_->setEnabled(enabled);
}

void Menu::SetVisible(bool visible) {
  if (group_ && visible != visible_) {
    for (Group* g = group_; g; g = g->parent) {
      g->shown = visible ? g->shown + 1 : g->shown - 1;
      if (g->shown == (visible ? 1U : 0U)) g->ShowEntry();
    }
  }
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
  // PopupMenu raised Click already; Click may change the items, which then
  // take their places for the screen the menu opens on.
  if (!detail::g_popupRunning) Raise(m.Handlers().OnClick, m.Index());
  m.Arrange(true);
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
