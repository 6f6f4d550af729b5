/*
 * Finds menu items by caption anywhere in one form's menu tree and sets the icons beside them from
 * an image list. Find builds a caption-to-item map from the form's top menus, and builds it again
 * only when the form's menu change count differs from the count it was built at. GetIconIndex and
 * SetIconIndex both look items up through Find. The first valid SetIconIndex turns every image of
 * the list into a shared QIcon, and SetImageList drops those icons so that the next valid call
 * makes them from the new list.
 */
#include "platform/forms/menu_icons.h"

#include <QIcon>
#include <QPixmap>

#include "platform/forms/form.h"
#include "platform/forms/internal.h"

namespace korvalo::forms {

namespace {

// Every item in menu order, each before the items under it; an item whose
// caption an earlier one has already is not the one meant.
void IndexIn(const std::vector<Menu*>& items, std::unordered_map<std::string, Menu*>& index, long long& looked) {
  for (Menu* item : items) {
    ++looked;
    index.emplace(item->Caption(), item);
    // Recursing before the next sibling puts an item's sub-items ahead of its later siblings, so
    // among equal captions a sub-item wins over a later sibling.
    IndexIn(item->Items(), index, looked);
  }
}

}  // namespace

Image SquareIcon(Colour rgb, bool hollow) {
  Image image{16, 16, {}};
  // The colour keeps red in its low byte; it is repacked as opaque ARGB, so rgb 0x0000FF becomes
  // 0xFFFF0000.
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  const std::uint32_t colour = 0xFF000000u | (r << 16) | (g << 8) | b;
  image.pixels.resize(16 * 16, 0);
  // Only pixels 2 to 13 on each axis are drawn, which gives a 12 × 12 square inside a 2-pixel
  // transparent margin; hollow keeps its one-pixel outline.
  for (int y = 2; y < 14; ++y) {
    for (int x = 2; x < 14; ++x) {
      const bool border = x == 2 || x == 13 || y == 2 || y == 13;
      if (!hollow || border) image.pixels[static_cast<std::size_t>(y * 16 + x)] = colour;
    }
  }
  return image;
}

struct MenuIconHelper::Icons {
  std::vector<std::shared_ptr<const QIcon>> made;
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
  // The flag is checked as well as the count, since a form with no menu changes yet has count 0,
  // the same as indexedAt_ before any index.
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
  // An index out of range, -1 included, clears the item's icon, and the call still returns true
  // because the item was found.
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < images_.images.size();
  if (!valid) {
    detail::Access::SetMenuIcon(*item, -1, nullptr);
    return true;
  }
  if (!icons_) {
    // The icons are shared pointers, so an item keeps its icon after SetImageList drops this set.
    icons_ = std::make_shared<Icons>();
    for (const Image& image : images_.images)
      icons_->made.push_back(std::make_shared<const QIcon>(QPixmap::fromImage(detail::ToQImage(image))));
  }
  // The item keeps its index and icon, shared by every item showing it.
  detail::Access::SetMenuIcon(*item, index, icons_->made[static_cast<std::size_t>(index)]);
  return true;
}

int MenuItemIconIndex(const Menu& item) { return detail::Access::MenuIconIndex(item); }

namespace detail {
std::vector<Menu*> Access::TopMenus(const Form& f) { return f.topMenus_; }
std::uint64_t Access::MenuChanges(const Form& f) { return f.menuChanges_; }
}  // namespace detail

}  // namespace korvalo::forms
