#include "platform/forms/menu_icons.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QVariant>

#include "platform/forms/form.h"
#include "platform/forms/internal.h"

namespace korvalo::forms {

namespace {

// The index an item shows is kept on its action, so it goes with the item.
constexpr const char* kIconProperty = "korvaloIconIndex";

// Every item in menu order, each before the items under it; an item whose
// caption an earlier one has already is not the one meant.
void IndexIn(const std::vector<Menu*>& items, std::unordered_map<std::string, Menu*>& index, long long& looked) {
  for (Menu* item : items) {
    ++looked;
    index.emplace(item->Caption(), item);
    IndexIn(item->Items(), index, looked);
  }
}

}  // namespace

Image SquareIcon(Colour rgb, bool hollow) {
  Image image{16, 16, {}};
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  const std::uint32_t colour = 0xFF000000u | (r << 16) | (g << 8) | b;
  image.pixels.resize(16 * 16, 0);
  for (int y = 2; y < 14; ++y) {
    for (int x = 2; x < 14; ++x) {
      const bool border = x == 2 || x == 13 || y == 2 || y == 13;
      if (!hollow || border) image.pixels[static_cast<std::size_t>(y * 16 + x)] = colour;
    }
  }
  return image;
}

struct MenuIconHelper::Icons {
  std::vector<QIcon> made;
};

void MenuIconHelper::Attach(Form& form) {
  form_ = &form;
  indexed_ = false;
}

void MenuIconHelper::SetImageList(const ImageList& images) {
  images_ = images;
  icons_.reset();
}

Menu* MenuIconHelper::Find(const std::string& caption) const {
  if (!form_) return nullptr;
  const std::uint64_t changes = detail::Access::MenuChanges(*form_);
  if (!indexed_ || indexedAt_ != changes) {
    byCaption_.clear();
    IndexIn(detail::Access::TopMenus(*form_), byCaption_, looked_);
    indexedAt_ = changes;
    indexed_ = true;
  }
  const auto it = byCaption_.find(caption);
  return it == byCaption_.end() ? nullptr : it->second;
}

int MenuIconHelper::GetIconIndex(const std::string& caption) const {
  Menu* item = Find(caption);
  return item ? MenuItemIconIndex(*item) : -1;
}

bool MenuIconHelper::SetIconIndex(const std::string& caption, int index) {
  Menu* item = Find(caption);
  if (!item) return false;
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < images_.images.size();
  if (QAction* action = item->Action()) {
    action->setProperty(kIconProperty, valid ? index : -1);
    if (valid) {
      if (!icons_) {
        icons_ = std::make_shared<Icons>();
        for (const Image& image : images_.images)
          icons_->made.emplace_back(QPixmap::fromImage(detail::ToQImage(image)));
      }
      action->setIcon(icons_->made[static_cast<std::size_t>(index)]);
      action->setIconVisibleInMenu(true);
    } else {
      action->setIcon(QIcon());
    }
  }
  return true;
}

int MenuItemIconIndex(const Menu& item) {
  const QAction* action = item.Action();
  if (!action) return -1;
  const QVariant v = action->property(kIconProperty);
  return v.isValid() ? v.toInt() : -1;
}

namespace detail {
std::vector<Menu*> Access::TopMenus(const Form& f) { return f.topMenus_; }
std::uint64_t Access::MenuChanges(const Form& f) { return f.menuChanges_; }
}  // namespace detail

}  // namespace korvalo::forms
