#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/frm_editor.h"
#include "geometry/direction.h"
#include "platform/forms/forms.h"
#include "standalone/viewer_link.h"
#include "storage/viewer_settings.h"

// The viewer link of the standalone edition over the drawing window: the
// drawing loaded into both viewers with its layers and colours, the colour
// and layer menus of the frame, saved views, picking drawing texts into the
// editor (at once, or collected during a grab) and placing them field by
// field.
namespace korvalo::standalone {

class FrmMain;
class FrmView;

// The message of every failed load, told with its reason on the next lines
// (LoadErrorText).
inline constexpr const char* kOpenDrawingError = "Open drawing file error!";

// The message of a failed load with the viewer's description of why.
std::string LoadErrorText(const std::string& description);

class DrawingLink : public ViewerLink {
 public:
  // The frame needs the link when it is made: Attach follows.
  explicit DrawingLink(editor::FrmEditor& editor);
  // Wires the frame's drawing window, colour and layer menus to the link.
  void Attach(FrmMain& main);
  ~DrawingLink() override;
  DrawingLink(const DrawingLink&) = delete;
  DrawingLink& operator=(const DrawingLink&) = delete;

  // --- drawing, layers and colours (drawing_link.cpp) -----------------------
  // Loads DrawingPath into both viewers: 0 loaded (or nothing to do unless
  // forced), 1 no drawing or failed ("Open drawing file error!" shown). Names
  // ending in DWG or DXF (any case) get their layer menus; other drawings
  // load without layers. A load never changes DrawingPath. A drawing that
  // loaded without some of its content (the viewer's load notice) says so
  // once, not again at each reload of the same file.
  int LoadDrawing(bool force) override;
  void CheckForeColorMenu(int code) override;
  void CheckBackColorMenu() override;
  void ClearPickMarks() override;
  void PlaceOverview(int left, int top, int which) override;
  PixelRect OverviewRect(int which) const override;
  bool LoadProjectSettings() override;
  // LoadProjectSettings again for the project in force (after a setting was
  // stored, a drawing relocated or another project refused): a drawing
  // colour the project keeps no field for stays the one chosen for the
  // session. False when the row could not be read.
  bool ReloadProjectSettings();
  void AutoInverse() override;
  // Re-colours both viewers in the fore colour (also with no drawing set).
  void ApplyForeColor();
  // Loads the drawing shown again after a colour change: each layer stays
  // shown or hidden in each viewer as it was (a plain load takes the
  // layers' states from the drawing). LoadDrawing with force otherwise.
  int ReloadInNewColours();
  // The colour menus' commands: back colour codes 0-3, fore colour codes.
  void ChooseBackColor(int code);
  void ChooseForeColor(int code);
  // A layer menu item (viewer 1 or 2): shows or hides that layer there.
  void LayerItemClicked(int viewer, int item);
  // The saved view of viewer 1 or 2, or the whole drawing.
  void RestoreSavedView(int viewer);
  // Stores the view viewer index + 1 shows: kept as the saved view at once,
  // written into the project's row at the end of the event-loop turn (pan
  // steps of one turn write once, the last view), into the project the view
  // belongs to even when another one opens meanwhile.
  void SaveViewerView(int index);
  // Writes the views still waiting for the end of the turn now.
  void FlushViewStores();

  // --- picking (drawing_link_pick.cpp) -----------------------------------------
  // The floating editor's focus record (`FocusRow`, `FocusField`) says where
  // a picked token goes; placing moves the focus, whose events keep that
  // record, and raises `FocusField` past the last row's distance. Every pick
  // ends with the editor's GotoFocusLine. Without the editor a press only
  // pans and a grab's tokens are dropped.
  void FollowEditor(StandaloneEditor* editor) override;
  void BeginViewerGrab(editor::GrabField field, int row) override;
  void BeginViewerGrabName() override;
  void FinishViewerGrab() override;
  void EndViewerPan() override;
  // A press in viewer k at drawing point (x, y).
  void ViewerMouseDown(int k, int button, double x, double y);
  bool IsPickedEntity(const std::string& id, int viewer);
  // Places one token at the focused field and moves the focus on: 1 when the
  // course capacity is reached, else 0.
  int PlaceToken(std::string& token);
  // The last row, a line row past its distance, becomes a curve and its
  // number field at order position 3 gets the focus.
  void FocusArcEntryField();

  // --- values ------------------------------------------------------------------
  bool GrabMode = false;
  std::string LoadedDrawingPath;
  int LayerCount = 1;
  std::vector<std::string> LayerCaptions1{""};
  std::vector<std::string> LayerCaptions2{""};
  std::vector<int> LayerColors{0};
  // Index 0 viewer 1, 1 viewer 2.
  std::array<std::vector<std::string>, 2> PickedEntityIds;
  // The helper that puts the icons on the layer menus' items; for tests.
  const forms::MenuIconHelper& LayerIconHelper() const { return icons_; }
  // The capacity message.
  std::string CapacityMessage() const;

 private:
  FrmView& View() const;
  // The layer menu of viewer 1 or 2.
  forms::ControlArray<forms::Menu>& LayerMenu(int viewer) const;
  void SetUpViewer(int v, bool dwg);
  // Opens the layer table (its handle in `handle`, which the caller closes
  // on every path) and builds the layer menus from it.
  void ReadLayerTable(const std::string& path, long& handle);
  void BuildLayerMenu(forms::ControlArray<forms::Menu>& menu, const std::vector<std::string>& captions,
                      int count);
  void ResetLayerMenus();
  // Indexes the layers of LayerCaptions1 by name, the first of each name.
  void IndexLayerNames();
  void LayerColorFromDescr(const std::string& descr);
  void SetLayerMenuIcons();
  void EnableToolbars(bool on);
  // Tells the load notice of the drawing just loaded, unless the same file,
  // unchanged, was the drawing shown until this load.
  void TellLoadNotice(const std::string& path);
  // No drawing shown (none set, or the load failed): the viewers hidden and
  // closed, no layers in the layer menus, the layer and toolbar buttons off,
  // no overview, and the next load of any file is news.
  void ShowNoDrawing();
  StandaloneEditor& Focus() const;
  void MoveFocus(forms::TextBox& box);
  forms::TextBox* NumberFieldAt(int row, int position);
  void PlaceTokens(const std::vector<std::string>& tokens);
  // Empties the box the last press's whole number went into, as a mixed
  // number (that number and the fraction pressed now) gives no length: a
  // line row it made a curve is a line again, and the focus is back where
  // it was before that number.
  void TakeBackWholeNumber();
  void GotoFocusLine();

  editor::FrmEditor& editor_;
  FrmMain* mainPtr_ = nullptr;
  FrmMain& Main() const;
  forms::MenuIconHelper icons_;
  // The file shown (path and file status), "" while none is.
  std::string shownDrawing_;
  // The first layer of each name in LayerCaptions1: the layer entities find
  // their layer without a search through every caption before it.
  std::unordered_map<std::string, int> layerByName_;
  // During ReloadInNewColours: whether each layer, by name, was shown in
  // viewer 1 and in viewer 2.
  std::unordered_map<std::string, std::array<bool, 2>> keptLayers_;
  StandaloneEditor* focus_ = nullptr;
  // A pick runs; a press arriving meanwhile waits for its end.
  bool picking_ = false;
  struct Press {
    int k, button;
    double x, y;
  };
  std::deque<Press> waiting_;
  // A whole number the last press ended with, placed in a length box: a
  // text that is only a fraction pressed next completes it.
  struct PlacedNumber {
    std::string token;               // as picked
    forms::TextBox* box = nullptr;   // the box it went into
    std::string text;                // what that box was given
    int toggledRow = -1;             // 0-based line row it made a curve, or -1
    int focusRow = 0, focusField = 0;  // the focus record before it
  };
  std::optional<PlacedNumber> placedNumber_;
  // Set by PlaceToken when it writes a number into a length box: the box
  // and the row it turned into a curve (-1 none).
  forms::TextBox* numberBox_ = nullptr;
  int toggledRow_ = -1;

  // Views waiting for the end of the turn, index 0 viewer 1, with the
  // project they belong to.
  struct PendingView {
    bool waiting = false;
    std::string project;
    SavedView view;
  };
  std::array<PendingView, 2> pendingViews_;
  void WritePendingViews();
  forms::EndOfTurnTask viewStore_{[this] { WritePendingViews(); }};
};

// A layer's colour index from the entity list's text: its absolute value,
// rounded half to even; a text that is not a number counts as 0.
int LayerColourFromText(const std::string& text);

// The open project's direction mode and degree-symbol code.
geometry::DirectionSettings ProjectDirections();

// The icons of the layer menus: 0 none, 1-14 a shown layer's colour, 15-28
// the same colours hidden.
forms::ImageList LayerIcons();

}  // namespace korvalo::standalone
