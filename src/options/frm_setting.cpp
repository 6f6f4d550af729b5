/*
 * Builds the project options dialog and keeps its controls in step with the open project's
 * settings row. The constructor creates every control, loads the extra control-array elements,
 * runs Design (the design state and the layout for the running edition), numbers the tab stops and
 * wires the handlers, in that order. ShowForProject reads the row into loadedRow_, and each load
 * runs Design again and then ShowLoaded to put the row in the boxes. Most handlers only enable
 * Apply, so ShowLoaded and FollowStoredSettings reset Apply after the handlers their own value
 * changes may run. ReloadForProject and FollowStoredSettings do nothing on an unloaded dialog.
 */
#include "options/frm_setting.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/edition.h"
#include "common/utf8.h"
#include "storage/windows/center_form.h"
#include "editor/tooltips.h"
#include "platform/dao/dao.h"
#include "storage/program_state.h"

// The project options dialog: construction, its design in both layouts, the
// load, activation and unload, and the handlers that record a change.
namespace korvalo::options {

using namespace forms;

namespace {

// The form's inner area; the outer size adds the frame (4 pixels a side)
// and the 23-pixel title bar.
constexpr int kClientWidth = 5520;
constexpr int kClientHeight = 8385;
constexpr int kOuterWidth = kClientWidth + 8 * kTwipsPerPixel;
// The 8 pixels cover the frame's top and bottom edges, 4 each, which are added to the title bar's
// 23.
constexpr int kOuterHeight = kClientHeight + (8 + 23) * kTwipsPerPixel;

// A default font with only the bold flag set; every control gets it first in Design, and Regular()
// then overrides it where needed.
Font Bold() {
  Font f;
  f.bold = true;
  return f;
}

Font Regular() { return Font{}; }

// Only the degree-sign labels, element 1 of each tangential row, use this 12-point size.
Font Large() {
  Font f;
  f.size = 12;
  return f;
}

}  // namespace

// Members are built in their declaration order, and each control array starts with element 0 in
// the container given here. Both area option arrays start in frameSub(0); CreateArrays moves the
// meters one into the second frame.
FrmSetting::FrmSetting(OptionsHost& host)
    : Form("frmSetting"),
      frameOrder(*this, "frameOrder", "Order of arc fields for data entry"),
      lblOrderNo(frameOrder, "lblOrderNo", "1."),
      lblOrder(frameOrder, "lblOrder", "Arc"),
      cmdForward(frameOrder, "cmdForward", "<"),
      cmdBackward(frameOrder, "cmdBackward", ">"),
      Label3(frameOrder, "Label3", "Instructions: Click the field and use the arrows to change the order"),
      frameUnit(*this, "frameUnit", "Units of measure"),
      optFeet(frameUnit, "optFeet", "Feet"),
      // The area frames stand over the units frame but on the form: option
      // buttons of a frame nested in another frame that holds option
      // buttons would be taken into the outer group.
      frameSub(*this, "frameSub", "Area reported in"),
      optSquareAcres(frameSub(0), "optSquareAcres", "Square feet"),
      optSquareMeters(frameSub(0), "optSquareMeters", "Square meters"),
      frameBearing(*this, "frameBearing", "Bearing"),
      optBearing(frameBearing, "optBearing", "Bearing"),
      frameBackColor(*this, "frameBackColor", "Back Colour"),
      optBackColor(frameBackColor, "optBackColor"),
      frameForeColor(*this, "frameForeColor", "Fore Colour"),
      optForeColor(frameForeColor, "optForeColor"),
      Label1(*this, "Label1", "The Degree symbol:"),
      txtDegreeSymbol(*this, "txtDegreeSymbol"),
      Label2(*this, "Label2", "Closure tolerance of success:"),
      txtTolerance(*this, "txtTolerance"),
      Label5(*this, "Label5", "Number of decimals to display:"),
      txtErrDecimal(*this, "txtErrDecimal"),
      Label6(*this, "Label6", "Force arc direction ( + / - ) to be set:"),
      chkCurveOpt(*this, "chkCurveOpt"),
      Label4(*this, "Label4", "Minimize during grabbing:"),
      chkMini(*this, "chkMini"),
      Label7(*this, "Label7", "Auto invert:"),
      chkAutoInvert(*this, "chkAutoInvert"),
      Label9(*this, "Label9", "ToolTip help On/Off:"),
      chkToolTip(*this, "chkToolTip"),
      Label8(*this, "Label8", "Perform tangential curve check:"),
      chkTangent(*this, "chkTangent"),
      frameTangential(*this, "frameTangential", "Tangential tolerance"),
      lblTangentTolerance(frameTangential, "lblTangentTolerance", "OVER"),
      txtWarning(frameTangential, "txtWarning"),
      lblWarning(frameTangential, "lblWarning", "UNDER"),
      txtTangentTolerance(frameTangential, "txtTangentTolerance"),
      cmdOK(*this, "cmdOK", "&OK"),
      cmdCancel(*this, "cmdCancel", "&Cancel"),
      cmdDefault(*this, "cmdDefault", "&Restore defaults"),
      cmdAsDefault(*this, "cmdAsDefault", "&Set as defaults"),
      cmdApply(*this, "cmdApply", "&Apply"),
      host_(host) {
  // The design size is set before any control is placed, so that a later load can restore it.
  Move(0, 0, kOuterWidth, kOuterHeight);
  // CreateArrays must run before Design, because Design addresses the array elements it loads.
  // WireEvents comes last, so the value changes of this first Design run no handler.
  CreateArrays();
  Design();
  DesignTabOrder();
  WireEvents();
}

FrmSetting::~FrmSetting() = default;

// ---------------------------------------------------------------------------
// The design.

void FrmSetting::CreateArrays() {
  // Elements 1 to 3 join element 0, giving the four order cells and their four number labels.
  for (int i = 1; i < 4; ++i) {
    lblOrderNo.Load(i).SetVisible(true);
    lblOrder.Load(i).SetVisible(true);
  }
  // Element 0 is feet and element 1 meters; the captions are set in Design.
  optFeet.Load(1).SetVisible(true);
  // The second area frame, which holds the metric options.
  frameSub.Load(1).SetVisible(true);
  // The metric area options sit in the second area frame.
  optSquareMeters(0).SetContainer(frameSub(1));
  optSquareAcres.Load(1).SetVisible(true);
  optSquareMeters.Load(1).SetVisible(true);
  optBearing.Load(1).SetVisible(true);
  // The back colours get four options (0 to 3) and the fore colours five, where element 4 is
  // "Original".
  for (int i = 1; i < 4; ++i) optBackColor.Load(i).SetVisible(true);
  for (int i = 1; i < 5; ++i) optForeColor.Load(i).SetVisible(true);
  // Each tangential row has five labels and three boxes: a leading word, the degree, minute and
  // second marks, and a trailing phrase.
  for (int i = 1; i < 5; ++i) {
    lblTangentTolerance.Load(i).SetVisible(true);
    lblWarning.Load(i).SetVisible(true);
  }
  for (int i = 1; i < 3; ++i) {
    txtWarning.Load(i).SetVisible(true);
    txtTangentTolerance.Load(i).SetVisible(true);
  }
}

// Called by the constructor, by every load and by ReloadForProject; anything the user changed in
// the controls is overwritten.
void FrmSetting::Design() {
  SetCaption("Project Options");
  SetBorderStyle(vbSizable);

  // Values first: selecting an option or changing a box may run a handler
  // that touches other controls, which the steps below put right.
  optFeet(0).SetValue(true);
  // The two area arrays lie in different frames, so each keeps its own selected option.
  optSquareAcres(0).SetValue(true);
  optSquareMeters(0).SetValue(true);
  optBearing(0).SetValue(true);
  for (CheckBox* box : {&chkCurveOpt, &chkMini, &chkAutoInvert, &chkToolTip, &chkTangent}) {
    box->SetValue(vbUnchecked);
  }
  txtDegreeSymbol.SetText("%%D");
  txtTolerance.SetText("0.001");
  txtErrDecimal.SetText("3");
  // Each box stands before one mark label (boxes at 840, 1560 and 2280, marks at 1200, 2040 and
  // 2760), so the design values read 5° 0' 0" for the warning and 1° 0' 0" for the tangent
  // tolerance.
  const char* const warning[] = {"5", "0", "0"};
  const char* const tangent[] = {"1", "0", "0"};
  for (int i = 0; i < 3; ++i) {
    txtWarning(i).SetText(warning[i]);
    txtTangentTolerance(i).SetText(tangent[i]);
  }

  // Captions.
  const char* const numbers[] = {"1.", "2.", "3.", "4."};
  for (int i = 0; i < 4; ++i) {
    lblOrderNo(i).SetCaption(numbers[i]);
    lblOrder(i).SetCaption(kOrderCaptions[static_cast<std::size_t>(i)]);
  }
  optFeet(1).SetCaption("Meters");
  frameSub(1).SetCaption("Area reported in");
  optSquareAcres(1).SetCaption("Acres");
  optSquareMeters(1).SetCaption("Hectares");
  optBearing(1).SetCaption("Azimuth");
  // The degree-sign labels receive the sign when the dialog loads.
  const char* const over[] = {"OVER", "d", "'", "\"", "will not be checked"};
  // Index 2 and 3 hold the minute and second marks; index 4 is the text after the seconds box.
  const char* const under[] = {"UNDER", "d", "'", "\"", "will be acceptable"};
  for (int i = 0; i < 5; ++i) {
    lblTangentTolerance(i).SetCaption(over[i]);
    lblWarning(i).SetCaption(under[i]);
  }

  // Flags: everything usable but the fixed first cell and the metric area
  // frame.
  for (Control* c : FormControls(*this)) c->SetEnabled(true);
  lblOrder(0).SetEnabled(false);
  // Feet is the design unit, so the metric area frame starts disabled; optFeet_Click and
  // ShowAreaOptions switch it later.
  frameSub(1).SetEnabled(false);

  // Fonts: the form's bold face unless the control has its own.
  for (Control* c : FormControls(*this)) c->SetFont(Bold());
  for (int i = 0; i < 2; ++i) {
    optFeet(i).SetFont(Regular());
    optSquareAcres(i).SetFont(Regular());
    optSquareMeters(i).SetFont(Regular());
    optBearing(i).SetFont(Regular());
    frameSub(i).SetFont(Regular());
  }
  for (Control* c : std::initializer_list<Control*>{&chkCurveOpt, &chkMini, &chkAutoInvert, &chkToolTip,
                                                     &chkTangent, &cmdForward, &cmdBackward, &cmdOK, &cmdCancel,
                                                     &cmdDefault, &cmdAsDefault, &cmdApply, &Label3}) {
    c->SetFont(Regular());
  }
  for (int i = 0; i < 4; ++i) lblOrder(i).SetFont(Regular());
  for (int i = 0; i < 5; ++i) {
    // The larger size is for the degree sign that ShowLoaded puts in element 1.
    lblTangentTolerance(i).SetFont(i == 1 ? Large() : Regular());
    lblWarning(i).SetFont(i == 1 ? Large() : Regular());
  }

  // Order cells.
  for (int i = 0; i < 4; ++i) {
    lblOrderNo(i).SetAlignment(vbCenter);
    lblOrder(i).SetAlignment(vbCenter);
    lblOrder(i).SetBorderStyle(1);
    // The fixed first cell is drawn in a different colour from the three movable ones.
    lblOrder(i).SetBackColor(i == 0 ? vbScrollBars : vbButtonFace);
  }

  // Tooltips.
  for (Control* c : FormControls(*this)) c->SetToolTipText("");
  cmdForward.SetToolTipText("Click here to move the selected field further to the left.");
  cmdBackward.SetToolTipText("Click here to move the selected field further to  the right.");
  txtTolerance.SetToolTipText(
      "The value at which you want the program to indicate to you an error in closure accuracy.");
  txtErrDecimal.SetToolTipText("The number of decimals that will be reported for calculated fields.");
  chkCurveOpt.SetToolTipText("If checked, program will ensure you have selected a value of +  or - for arc area.");
  chkMini.SetToolTipText("If selected, the program will minimze when focus is transfered to AutoCAD.");
  chkAutoInvert.SetToolTipText(
      "If selected, the program will automatically attempt to invert bearings to create the minimum closure of "
      "a parcel.");
  chkTangent.SetToolTipText(
      "If selected, the program will inspect curves to determine if they are tangential to their leading line.");
  for (int i = 0; i < 3; ++i) {
    txtWarning(i).SetToolTipText(
        "The value after which the program determines a curve was NOT MEANT TO BE TANGENTIAL.");
    txtTangentTolerance(i).SetToolTipText(
        "The value at which the program thinks a curve is close enought to being tangential.");
  }
  cmdOK.SetToolTipText("Leave this form and commit the changes.");
  cmdCancel.SetToolTipText("Leave this form without committing changes.");
  cmdDefault.SetToolTipText("Replace these settings with the default settings.");
  cmdAsDefault.SetToolTipText("Take these settings and make them the default settings for all future projects.");
  cmdApply.SetToolTipText("Commit the current settings to act on this project.");

  // The standalone layout starts from the linked one and moves some controls on top of it.
  if (Standalone()) {
    DesignStandalonePlaces();
  } else {
    DesignLinkedPlaces();
  }
  // Runs in both editions: the frames are placed and given their swatches even when they stay
  // hidden.
  DesignColourFrames();
}

bool FrmSetting::Standalone() const { return CurrentEdition() == Edition::Standalone; }

void FrmSetting::DesignColourFrames() {
  frameBackColor.SetVisible(Standalone());
  frameForeColor.SetVisible(Standalone());
  // The back colour frame takes the top (3120) that frameBearing has in the linked layout, where
  // the colour frames are hidden.
  frameBackColor.Move(240, 3120, 5055, 495);
  frameForeColor.Move(240, 3680, 5055, 495);
  const Colour swatches[] = {vbHighlightText, vbWindowText, vbYellow, vbBlue};
  for (int i = 0; i < 4; ++i) {
    for (ControlArray<OptionButton>* options : {&optBackColor, &optForeColor}) {
      OptionButton& o = (*options)(i);
      // Swatch i sits at 1320 + 600 * i, so the four swatches stand at 1320, 1920, 2520 and 3120,
      // and "Original" follows at 3720.
      o.Move(1320 + 600 * i, 180, 255, 255);
      o.SetCaption("");
      o.SetBackColor(swatches[i]);
      o.SetFont(Bold());
    }
  }
  optForeColor(4).Move(3720, 180, 975, 255);
  optForeColor(4).SetCaption("Original");
  optForeColor(4).SetBackColor(vbInactiveBorder);
  optForeColor(4).SetFont(Bold());
  // The design state is the first swatch for the back colour and "Original" for the fore colour.
  optBackColor(0).SetValue(true);
  optForeColor(4).SetValue(true);
}

// Each code is turned into an option index by BackColorOption or ForeColorOption, and that option
// is selected.
void FrmSetting::ShowColours(std::optional<long> backColor, std::optional<long> foreColor) {
  optBackColor(BackColorOption(backColor)).SetValue(true);
  optForeColor(ForeColorOption(foreColor)).SetValue(true);
}

// The area frames belong to the form rather than to frameUnit, so their places are given as
// offsets from frameUnit. In the linked layout frameSub(0) goes to (240 + 240, 1680 + 480) = (480,
// 2160).
void FrmSetting::PlaceInUnitFrame(Frame& frame, int left, int top, int width, int height) {
  frame.Move(frameUnit.Left() + left, frameUnit.Top() + top, width, height);
}

// The base layout. DesignStandalonePlaces calls it first, so any control it does not move keeps
// the place set here.
void FrmSetting::DesignLinkedPlaces() {
  frameOrder.Move(240, 120, 5055, 1455);
  for (int i = 0; i < 4; ++i) {
    lblOrderNo(i).Move(120 + 1200 * i, 240, 375, 255);
    // The cells stand 1200 apart: their lefts are 120, 1320, 2520 and 3720.
    lblOrder(i).Move(120 + 1200 * i, 480, 1095, 300);
  }
  cmdForward.Move(1800, 840, 615, 255);
  cmdBackward.Move(2520, 840, 615, 255);
  Label3.Move(120, 1155, 4815, 255);

  frameUnit.Move(240, 1680, 5055, 1335);
  optFeet(0).Move(240, 240, 1455, 195);
  optFeet(1).Move(2760, 240, 1095, 195);
  PlaceInUnitFrame(frameSub(0), 240, 480, 2055, 735);
  PlaceInUnitFrame(frameSub(1), 2760, 480, 2055, 735);
  for (int i = 0; i < 2; ++i) {
    // Both arrays use the same inner places, because each array sits in its own frame.
    optSquareAcres(i).Move(360, 200 + 240 * i, 1455, 255);
    optSquareMeters(i).Move(360, 200 + 240 * i, 1455, 255);
  }

  frameBearing.Move(240, 3120, 5055, 495);
  optBearing(0).Move(600, 220, 1575, 195);
  optBearing(1).Move(3120, 240, 1335, 195);

  Label1.Move(240, 3720, 2775, 255);
  txtDegreeSymbol.Move(3480, 3720, 975, 285);
  Label2.Move(240, 4080, 3015, 255);
  txtTolerance.Move(3480, 4080, 975, 285);
  Label5.Move(240, 4440, 3135, 255);
  txtErrDecimal.Move(3480, 4440, 975, 285);
  Label6.Move(240, 4800, 3735, 255);
  chkCurveOpt.Move(4200, 4800, 255, 255);
  Label4.Move(240, 5160, 3015, 255);
  chkMini.Move(4200, 5160, 255, 255);
  Label7.Move(240, 5520, 2535, 255);
  chkAutoInvert.Move(4200, 5520, 255, 255);
  Label9.Move(240, 5880, 3375, 255);
  chkToolTip.Move(4200, 5880, 255, 255);
  Label8.Move(240, 6240, 3015, 255);
  chkTangent.Move(4200, 6240, 255, 255);

  frameTangential.Move(240, 6480, 5055, 1095);
  lblTangentTolerance(0).Move(120, 360, 615, 255);
  lblTangentTolerance(1).Move(1200, 240, 255, 255);
  lblTangentTolerance(2).Move(2040, 315, 255, 255);
  lblTangentTolerance(3).Move(2760, 315, 255, 255);
  lblTangentTolerance(4).Move(3000, 360, 1815, 255);
  lblWarning(0).Move(120, 675, 735, 255);
  lblWarning(1).Move(1200, 660, 255, 255);
  lblWarning(2).Move(2040, 720, 255, 255);
  lblWarning(3).Move(2760, 720, 255, 255);
  lblWarning(4).Move(3000, 720, 1695, 255);
  // Each warning box stands over the tangent box of the same unit.
  const int boxLeft[] = {840, 1560, 2280};
  for (int i = 0; i < 3; ++i) {
    txtWarning(i).Move(boxLeft[i], 270, 375, 285);
    txtTangentTolerance(i).Move(boxLeft[i], 675, 375, 285);
  }

  cmdOK.Move(240, 7680, 735, 375);
  cmdCancel.Move(1080, 7680, 735, 375);
  cmdDefault.Move(1875, 7680, 1335, 375);
  cmdAsDefault.Move(3300, 7680, 1335, 375);
  cmdApply.Move(4680, 7680, 735, 375);
}

// Not moved here, and so kept from the linked layout: the inner places of the bearing options, the
// tangential frame and its contents, and the button row.
void FrmSetting::DesignStandalonePlaces() {
  // The same controls rearranged; the drawing colours' frames take the place
  // left free between the direction frame and the boxes.
  DesignLinkedPlaces();
  // The shorter order frame, with number and cell side by side, frees room above the units frame.
  frameOrder.SetHeight(1120);
  for (int i = 0; i < 4; ++i) {
    lblOrderNo(i).Move(120 + 1200 * i, 270, 360, 255);
    lblOrder(i).Move(480 + 1200 * i, 240, 735, 300);
  }
  cmdForward.Move(1800, 580, 615, 255);
  cmdBackward.Move(2760, 580, 615, 255);
  Label3.SetTop(840);

  frameUnit.Move(240, 1320, 5055, 1095);
  optFeet(0).Move(120, 360, 735, 195);
  optFeet(1).Move(2400, 360, 855, 195);
  PlaceInUnitFrame(frameSub(0), 840, 240, 1455, 735);
  optSquareAcres(0).Move(120, 200, 1215, 255);
  optSquareAcres(1).Move(120, 440, 855, 255);
  PlaceInUnitFrame(frameSub(1), 3240, 240, 1575, 735);
  optSquareMeters(0).Move(120, 200, 1335, 255);
  optSquareMeters(1).Move(120, 440, 1095, 255);

  // The bearing frame moves up to 2520, which leaves 3120 and 3680 free for the colour frames.
  frameBearing.SetTop(2520);

  // The label tops run from 4200 to 6240, and each box or check box stands at about the same top
  // as its label.
  const std::pair<Label*, int> labels[] = {{&Label1, 4200}, {&Label2, 4485}, {&Label5, 4785}, {&Label6, 5070},
                                           {&Label4, 5370}, {&Label7, 5655}, {&Label9, 5940}, {&Label8, 6240}};
  for (const auto& [label, top] : labels) label->Move(360, top);
  txtDegreeSymbol.Move(3600, 4200);
  txtTolerance.Move(3600, 4508);
  txtErrDecimal.Move(3600, 4816);
  const std::pair<CheckBox*, int> checks[] = {
      {&chkCurveOpt, 5124}, {&chkMini, 5402}, {&chkAutoInvert, 5680}, {&chkToolTip, 5958}, {&chkTangent, 6240}};
  for (const auto& [box, top] : checks) box->Move(4320, top);
}

// The order list has 29 stops. In the standalone layout the nine colour options are inserted after
// optBearing(1), which holds stop 9, so they take stops 10 to 18 and txtDegreeSymbol becomes stop
// 19. In the linked layout they take stops 29 to 37.
void FrmSetting::DesignTabOrder() {
  // The area options follow the unit option they belong to: the feet unit, its two area options,
  // then the meters unit and its two.
  Control* const order[] = {&cmdForward,        &cmdBackward,       &optFeet(0),        &optSquareAcres(0),
                            &optSquareAcres(1), &optFeet(1),        &optSquareMeters(0), &optSquareMeters(1),
                            &optBearing(0),     &optBearing(1),     &txtDegreeSymbol,   &txtTolerance,
                            &txtErrDecimal,     &chkCurveOpt,       &chkMini,           &chkAutoInvert,
                            &chkToolTip,        &chkTangent,        &txtWarning(0),     &txtWarning(1),
                            &txtWarning(2),     &txtTangentTolerance(0), &txtTangentTolerance(1),
                            &txtTangentTolerance(2), &cmdOK,        &cmdCancel,         &cmdDefault,
                            &cmdAsDefault,      &cmdApply};
  std::vector<Control*> stops(std::begin(order), std::end(order));
  // The colour options follow the direction options; the linked layout,
  // which hides them, puts them last.
  std::vector<Control*> colours;
  for (int i = 0; i < 4; ++i) colours.push_back(&optBackColor(i));
  for (int i = 0; i < 5; ++i) colours.push_back(&optForeColor(i));
  // optBearing(1) is in the list, so find returns its place, and the +1 inserts the colours right
  // after it.
  const auto at = Standalone() ? std::find(stops.begin(), stops.end(), &optBearing(1)) + 1 : stops.end();
  stops.insert(at, colours.begin(), colours.end());
  int position = 0;
  for (Control* stop : stops) stop->SetTabIndex(position++);
}

// The control-array handlers receive the element's index; most handlers ignore it and only mark a
// change.
void FrmSetting::WireEvents() {
  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnUnload = [this](int&) { Form_Unload(); };

  // chkToolTip gets this click as well as the mouse-up handler below.
  for (CheckBox* box : {&chkMini, &chkCurveOpt, &chkAutoInvert, &chkToolTip}) {
    box->OnClick = [this](int) { EnableApply(); };
  }
  chkTangent.OnClick = [this](int) { chkTangent_Click(); };
  chkToolTip.OnMouseUp = [this](int, int button, int, double x, double y) { chkToolTip_MouseUp(button, x, y); };
  optBearing.OnClick = [this](int) { EnableApply(); };
  optBackColor.OnClick = [this](int) { EnableApply(); };
  optForeColor.OnClick = [this](int) { EnableApply(); };
  optSquareAcres.OnClick = [this](int) { EnableApply(); };
  optSquareMeters.OnClick = [this](int) { EnableApply(); };
  // The unit click does more than mark a change: it switches the area frames and resets the
  // tolerance and decimals.
  optFeet.OnClick = [this](int index) { optFeet_Click(index); };

  txtDegreeSymbol.OnChange = [this](int) { EnableApply(); };
  txtTolerance.OnChange = [this](int) { EnableApply(); };
  txtErrDecimal.OnChange = [this](int) { EnableApply(); };
  txtWarning.OnChange = [this](int) { EnableApply(); };
  txtTangentTolerance.OnChange = [this](int) { EnableApply(); };
  // Only the tolerance box accepts a decimal point; the other filtered boxes take digits and
  // backspace alone.
  txtErrDecimal.OnKeyPress = [this](int, int& key) { DigitsOnly(key, false); };
  txtWarning.OnKeyPress = [this](int, int& key) { DigitsOnly(key, false); };
  txtTangentTolerance.OnKeyPress = [this](int, int& key) { DigitsOnly(key, false); };
  txtTolerance.OnKeyPress = [this](int, int& key) { DigitsOnly(key, true); };

  lblOrder.OnClick = [this](int index) { lblOrder_Click(index); };
  cmdForward.OnClick = [this](int) { cmdForward_Click(); };
  cmdBackward.OnClick = [this](int) { cmdBackward_Click(); };

  cmdApply.OnClick = [this](int) { cmdApply_Click(); };
  cmdOK.OnClick = [this](int) { cmdOK_Click(); };
  cmdCancel.OnClick = [this](int) { cmdCancel_Click(); };
  cmdAsDefault.OnClick = [this](int) { cmdAsDefault_Click(); };
  cmdDefault.OnClick = [this](int) { cmdDefault_Click(); };
}

// ---------------------------------------------------------------------------
// Showing, loading, activation and unload.

namespace {

// The library's own error text is put on the line after the project path.
std::string CannotReadProject(const std::string& path, const dao::DaoError& e) {
  return "The settings of the project " + path + " cannot be read.\n" + e.what();
}

}  // namespace

// A loaded dialog keeps its current state, unapplied changes included, and is only brought
// forward. The row is read into loadedRow_ before Show, so that the load shows this project's row.
bool FrmSetting::ShowForProject() {
  if (!Loaded()) {
    const std::string& path = Program().ProjectPath;
    try {
      loadedRow_ = ReadProjectRow(path);
    } catch (const dao::DaoError& e) {
      MsgBox(CannotReadProject(path, e));
      // loadedRow_ keeps its previous value, and the dialog is not shown.
      return false;
    }
  }
  Show();
  return true;
}

// Shared by ReloadForProject and FollowStoredSettings; on a read error the dialog is unloaded, so
// the caller must stop at once.
std::optional<ShownSettings> FrmSetting::RowOrClose() {
  const std::string& path = Program().ProjectPath;
  try {
    return ReadProjectRow(path);
  } catch (const dao::DaoError& e) {
    MsgBox(CannotReadProject(path, e));
    Unload();
    return std::nullopt;
  }
}

// Moves nothing and does not recentre the window: Design and ShowLoaded only reset the controls'
// values, so unapplied changes are lost.
void FrmSetting::ReloadForProject() {
  if (!Loaded()) return;
  const std::optional<ShownSettings> row = RowOrClose();
  if (!row) return;
  loadedRow_ = *row;
  // As a fresh load, but where the user has put the window it stays.
  Design();
  ShowLoaded(loadedRow_);
}

void FrmSetting::FollowStoredSettings() {
  if (!Loaded()) return;
  const std::optional<ShownSettings> row = RowOrClose();
  if (!row) return;
  const ShownSettings& stored = *row;
  // Captured before the SetValue calls below, whose click handlers enable Apply.
  const bool unapplied = cmdApply.Enabled();
  // The settings the Options menus and the colour menus store.
  const std::pair<bool ShownSettings::*, CheckBox*> switches[] = {{&ShownSettings::addAreaCheck, &chkCurveOpt},
                                                                  {&ShownSettings::autoInvert, &chkAutoInvert},
                                                                  {&ShownSettings::tangentCheck, &chkTangent},
                                                                  {&ShownSettings::minimize, &chkMini}};
  // Only the settings whose stored value differs from loadedRow_ are reset. For example, if the
  // dialog loaded autoInvert false and a menu then stored true, the box becomes checked, whether
  // or not the user had changed it.
  for (const auto& [setting, box] : switches) {
    // The tangent box's click sets the tangential controls as well.
    if (stored.*setting != loadedRow_.*setting) box->SetValue(stored.*setting ? vbChecked : vbUnchecked);
  }
  if (stored.backColor != loadedRow_.backColor) optBackColor(BackColorOption(stored.backColor)).SetValue(true);
  if (stored.foreColor != loadedRow_.foreColor) optForeColor(ForeColorOption(stored.foreColor)).SetValue(true);
  // The whole row becomes the new baseline, including fields such as the tolerance whose boxes are
  // left as the user has them.
  loadedRow_ = stored;
  // The boxes above now show what is stored: they leave nothing to apply.
  cmdApply.SetEnabled(unapplied);
}

void FrmSetting::Form_Load() {
  // Every load starts from the design state, design tooltips included.
  Design();
  // A minimized or maximized window keeps its state; only a normal one gets the design size back.
  if (WindowState() == vbNormal) Move(Left(), Top(), kOuterWidth, kOuterHeight);
  windows::CenterForm(*this);
  ShowLoaded(loadedRow_);
}

// The order matters: the unit is set before the tolerance and decimals, because optFeet_Click
// overwrites them.
void FrmSetting::ShowLoaded(const ShownSettings& s) {
  const std::string degree(utf8::kDegree);
  lblTangentTolerance(1).SetCaption(degree);
  lblWarning(1).SetCaption(degree);
  // No order cell is selected after a load.
  SelectedOrderCell = -1;

  ShowCells(s.cells);
  // Both elements are set, so the unit shown follows the row and not the design default.
  optFeet(0).SetValue(s.unitFeet);
  optFeet(1).SetValue(!s.unitFeet);
  // Must follow the unit, because it reads which unit is now selected.
  ShowAreaOptions(s.squareX);
  // The unit's click has put its default tolerance and decimals in the
  // boxes; the stored ones replace them.
  txtTolerance.SetText(s.tolerance);
  chkMini.SetValue(s.minimize ? vbChecked : vbUnchecked);
  txtErrDecimal.SetText(s.decimals);
  chkCurveOpt.SetValue(s.addAreaCheck ? vbChecked : vbUnchecked);
  chkAutoInvert.SetValue(s.autoInvert ? vbChecked : vbUnchecked);
  chkTangent.SetValue(s.tangentCheck ? vbChecked : vbUnchecked);
  // Setting chkTangent may run its toggling click; this call then sets the tangential controls
  // directly from the stored flag, whatever that click did.
  SetTangentialEnabled(s.tangentCheck);
  for (int i = 0; i < 3; ++i) txtWarning(i).SetText(s.warning[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) txtTangentTolerance(i).SetText(s.tangentTolerance[static_cast<std::size_t>(i)]);
  chkToolTip.SetValue(s.toolTipOn ? vbChecked : vbUnchecked);
  // Files of older versions have no direction mode or degree symbol: they
  // show bearings and "%%D".
  optBearing(0).SetValue(true);
  optBearing(1).SetValue(false);
  txtDegreeSymbol.SetText(kDefaultDegreeSymbol);
  if (s.bearing) {
    optBearing(0).SetValue(*s.bearing);
    optBearing(1).SetValue(!*s.bearing);
  }
  if (s.degreeSymbol) txtDegreeSymbol.SetText(*s.degreeSymbol);
  // A file without the colour fields shows white and "Original".
  ShowColours(s.backColor, s.foreColor);

  // The handlers run above recorded changes; nothing is unsaved yet.
  cmdApply.SetEnabled(false);
  editor::ClearToolTips();
}

// squareX true selects element 0 (square feet or square meters) in the frame of the selected unit,
// and false selects element 1 (acres or hectares); the other unit's options keep their values but
// are disabled.
void FrmSetting::ShowAreaOptions(bool squareX) {
  const bool feet = optFeet(0).Value();
  ControlArray<OptionButton>& shown = feet ? optSquareAcres : optSquareMeters;
  shown(0).SetValue(squareX);
  shown(1).SetValue(!squareX);
  frameSub(0).SetEnabled(feet);
  frameSub(1).SetEnabled(!feet);
  for (int i = 0; i < 2; ++i) {
    optSquareAcres(i).SetEnabled(feet);
    optSquareMeters(i).SetEnabled(!feet);
  }
}

// Sets the frame, its six boxes and its ten labels to the same state.
void FrmSetting::SetTangentialEnabled(bool enabled) {
  frameTangential.SetEnabled(enabled);
  for (int i = 0; i < 3; ++i) {
    txtWarning(i).SetEnabled(enabled);
    txtTangentTolerance(i).SetEnabled(enabled);
  }
  for (int i = 0; i < 5; ++i) {
    lblWarning(i).SetEnabled(enabled);
    lblTangentTolerance(i).SetEnabled(enabled);
  }
}

void FrmSetting::Form_Activate() { SetTopMost(true); }

// The dialog set itself topmost on activation; on unload the editor window is put on top again.
void FrmSetting::Form_Unload() { host_.SetEditorTopMost(true); }

// ---------------------------------------------------------------------------
// Handlers that record a change.

void FrmSetting::optFeet_Click(int index) {
  // Marks the change first; the tolerance and decimal texts set below also run their change
  // handlers, which only enable Apply again.
  EnableApply();
  const bool feet = index == 0;
  frameSub(0).SetEnabled(feet);
  frameSub(1).SetEnabled(!feet);
  for (int i = 0; i < 2; ++i) {
    optSquareMeters(i).SetEnabled(!feet);
    optSquareAcres(i).SetEnabled(feet);
  }
  // Feet gives 0.01 and 2 decimals; meters gives 0.001 and 3. Both overwrite what the user typed.
  txtTolerance.SetText(feet ? "0.01" : "0.001");
  txtErrDecimal.SetText(feet ? "2" : "3");
}

// A toggle rather than a set: it keeps the controls in step with the box only when they matched it
// before the click, which SetTangentialEnabled ensures at load.
void FrmSetting::chkTangent_Click() {
  // Each control turns to the opposite of its own state.
  frameTangential.SetEnabled(!frameTangential.Enabled());
  for (int i = 0; i < 3; ++i) {
    txtWarning(i).SetEnabled(!txtWarning(i).Enabled());
    txtTangentTolerance(i).SetEnabled(!txtTangentTolerance(i).Enabled());
  }
  for (int i = 0; i < 5; ++i) {
    lblWarning(i).SetEnabled(!lblWarning(i).Enabled());
    lblTangentTolerance(i).SetEnabled(!lblTangentTolerance(i).Enabled());
  }
  EnableApply();
}

void FrmSetting::chkToolTip_MouseUp(int button, double x, double y) {
  static_cast<void>(button);  // any button
  // The point is tested in the check box's own coordinates, so a release dragged off the box shows
  // no message.
  const bool over = x >= 0 && y >= 0 && x < chkToolTip.Width() && y < chkToolTip.Height();
  // Any value but unchecked counts as on.
  if (over && chkToolTip.Value() != vbUnchecked) {
    MsgBox("You must restart Korvalo to enable Tooltip help.", vbOKOnly);
  }
}

// A key is kept when it is a digit or backspace, or a point when pointToo is set; any other key is
// set to 0. For example, '.' typed in txtErrDecimal becomes 0, while in txtTolerance it is kept.
void FrmSetting::DigitsOnly(int& keyAscii, bool pointToo) {
  const bool keep = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == vbKeyBack || (pointToo && keyAscii == '.');
  if (!keep) keyAscii = 0;
  // A refused key counts as a change as well.
  EnableApply();
}

}  // namespace korvalo::options
