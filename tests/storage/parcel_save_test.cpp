// Saving and loading parcels: round trips, the stored-name rule and its
// duplicates, rounding, one transaction per save, and what is refused before
// anything is written.
#include "storage/parcel_save.h"

#include "common/utf8.h"
#include "storage_fixture.h"

namespace korvalo {

// Prints an entry as its quoted stored name and its id, so a failed comparison of List() results
// shows each parcel readably, e.g. "     B" #2.
inline std::ostream& operator<<(std::ostream& os, const ParcelListEntry& e) {
  return os << '"' << e.Parcel << "\" #" << e.ParcelID;
}

namespace {

using geometry::CourseRow;
using geometry::SegmentSign;

const std::string kDeg = "\u00B0";

// Replaces every "d" in the bearing with the degree sign, so cases can be written in ASCII:
// "N45dE" becomes "N45°E". The distance passes through unchanged.
CourseRow Line(const std::string& bearing, const std::string& distance) {
  return CourseRow::Line(utf8::ReplaceAll(bearing, "d", kDeg), distance);
}
// Arc form of Line: only the bearing is rewritten, and the arc, chord, radius and sign pass
// through.
CourseRow Arc(const std::string& bearing, const std::string& arc, const std::string& chord, const std::string& radius,
              SegmentSign sign) {
  return CourseRow::Arc(utf8::ReplaceAll(bearing, "d", kDeg), arc, chord, radius, sign);
}

// Each test gets a fresh project named "Parcels" and a store context for the A2004 edition. Tests
// change the context's limit, decimals, edition or path in place to reach their case.
class ParcelSaveTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    NewProject("Parcels");
    context = {Program().ProjectPath, 2, 80, Edition::A2004};
  }

  // Pads the rows to 80 with empty rows, as the editor grid holds them, and gives figures whose
  // precision ratio is the closure over the total distance (0.05 / 300). Trailing empty rows are
  // not stored, so only the given courses reach the file.
  static ParcelToSave Parcel(const std::string& name, std::vector<CourseRow> rows, double area = 1000.0) {
    rows.resize(80);
    ParcelToSave p;
    p.name = name;
    p.rows = std::move(rows);
    p.figures = {area, 0.05, "S10" + kDeg + "0'0\"W", 0.05 / 300.0, 300.0};
    return p;
  }

  // Three courses of 100, for tests where only the name or the refusal matters.
  static ParcelToSave Simple(const std::string& name) {
    return Parcel(name, {Line("N0dE", "100"), Line("N90dE", "100"), Line("S0dE", "100")});
  }

  // Opens a connection of its own for each check, so the assertions read what is in the file and
  // not what some other open handle holds.
  dao::Database Db() { return dao::Database::Open(context.projectPath); }

  std::vector<StoredCourse> Courses(ParcelId id) {
    dao::Database db = Db();
    return ReadCourses(db, id);
  }

  std::vector<ParcelListEntry> List() { return ParcelList(context.projectPath); }

  // Counts every row of the table across all parcels. Tests compare it before and after a refused
  // save to prove that nothing was written.
  long Count(const std::string& table) {
    dao::Database db = Db();
    return db.OpenRecordset(table).RecordCount();
  }

  dao::Value ParcelField(ParcelId id, const std::string& field) {
    dao::Database db = Db();
    dao::Recordset rs = db.OpenRecordset("select * FROM tblParcel where ParcelID = ?", dao::RecordsetType::Snapshot,
                                         {dao::Value{id}});
    return rs.Get(field);
  }

  ParcelStoreContext context;
};

// Four rows are given, but the last has a bearing and no distance. Only three come back, so such a
// row counts as empty and is not stored. Row numbers start at 0 and follow the grid order.
TEST_F(ParcelSaveTest, RowsStoreTheirGridRowsAndLoadBackInOrder) {
  std::vector<CourseRow> rows = {Line("N0dE", "100.5"), Arc("N45dE", "78.54", "70.71", "50", SegmentSign::Minus),
                                 Line("S90dW", "100"), Line("S0dE", "")};
  const auto id = SaveNewParcel(context, Parcel("Lot 1", rows));
  ASSERT_TRUE(id);
  const std::vector<StoredCourse> stored = Courses(*id);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].RowNo, 0);
  // The whole stored arc row is compared, including its sign code and a clear NonTang, since this
  // parcel sets no tangency flags.
  EXPECT_EQ(stored[1], (StoredCourse{1, kRowTypeArc, 70.71, "N45" + kDeg + "E", 78.54, 50.0, 1, false}));
  EXPECT_EQ(stored[2].RowNo, 2);
  EXPECT_FALSE(stored[0].Arc);  // line rows leave the arc fields empty

  const LoadedParcel loaded = LoadParcel(context, *id);
  ASSERT_EQ(loaded.status, LoadStatus::Loaded);
  ASSERT_EQ(loaded.rows.size(), 3u);
  EXPECT_EQ(loaded.rows[0].distance, "100.5");
  EXPECT_EQ(loaded.rows[1].arcLength, "78.54");
  EXPECT_EQ(loaded.rows[1].minusBox, geometry::kTicked);
  EXPECT_EQ(loaded.rows[2].direction, "S90" + kDeg + "W");
  // An area of 1000.0 loads as the text "1000", with no trailing decimals.
  EXPECT_EQ(loaded.areaText, "1000");
  EXPECT_EQ(loaded.closureText, "0.05");
}

// The unconfirmed sign is kept through a round trip. It loads with plus unticked and minus greyed,
// and saving those loaded rows back stores the code 2 again rather than a plus or a minus.
TEST_F(ParcelSaveTest, UnconfirmedSignLoadsGreyedAndSavesAgainAsUnconfirmed) {
  const auto id = SaveNewParcel(
      context, Parcel("Lot 2", {Line("N0dE", "10"), Arc("N45dE", "78.54", "70.71", "50", SegmentSign::Unconfirmed)}));
  ASSERT_TRUE(id);
  const LoadedParcel loaded = LoadParcel(context, *id);
  ASSERT_EQ(loaded.rows.size(), 2u);
  EXPECT_EQ(loaded.rows[1].plusBox, geometry::kUnticked);
  EXPECT_EQ(loaded.rows[1].minusBox, geometry::kGreyed);
  ASSERT_TRUE(SaveExistingParcel(context, *id, Parcel("Lot 2", loaded.rows), false));
  EXPECT_EQ(Courses(*id)[1].Plus, 2);
}

// The 51 courses are saved under the default limit. Lowering courseLimit to 50 makes the load
// refuse the parcel whole, with no partial rows and one message. At 51 it loads, so a parcel of
// exactly the limit is shown.
TEST_F(ParcelSaveTest, ParcelOfMoreCoursesThanTheGridIsNotLoaded) {
  std::vector<CourseRow> rows(51, Line("N0dE", "1"));
  const auto id = SaveNewParcel(context, Parcel("Long", rows));
  ASSERT_TRUE(id);
  context.courseLimit = 50;
  messages.clear();
  const LoadedParcel loaded = LoadParcel(context, *id);
  EXPECT_EQ(loaded.status, LoadStatus::TooManyCourses);
  EXPECT_TRUE(loaded.rows.empty());
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "This parcel has 51 courses, more than the 50 the editor holds, so it cannot be shown."}));
  context.courseLimit = 51;
  EXPECT_EQ(LoadParcel(context, *id).rows.size(), 51u);
}

TEST_F(ParcelSaveTest, ParcelWithoutCoursesSaysSo) {
  dao::Database db = Db();
  // A parcel row with no courses at all, which the save functions never write, is made directly to
  // reach the NoCourses case.
  db.Execute("INSERT INTO tblParcel (Parcel) VALUES (?)", {std::string("Empty")});
  const ParcelId id = ListParcels(db).front().ParcelID;
  db.Close();
  EXPECT_EQ(LoadParcel(context, id).status, LoadStatus::NoCourses);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"There are no matching entries in the database."}));
}

TEST_F(ParcelSaveTest, StoredNameRule) {
  struct Case {
    std::string typed, stored;
  };
  const std::vector<Case> cases = {
      {"ab", "    ab"},          {"   cd", "    cd"},    {"ef  ", "  ef  "},  {"Lot 12", "Lot 12"},
      {"  Lot 34", "  Lot 34"},  {"\u00C4pfel", " \u00C4pfel"},              {"caf\u00E9s", " caf\u00E9s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(StoredParcelName(c.typed), c.stored);
    const auto id = SaveNewParcel(context, Simple(c.typed));
    ASSERT_TRUE(id);
    EXPECT_EQ(dao::AsText(ParcelField(*id, "Parcel")), c.stored);
  }
  EXPECT_TRUE(messages.empty());
}

// Duplicates are found by comparing stored names without regard to case. "   b1" pads to the same
// six characters as "b1" and so matches "B1". The message quotes the name as typed. Neither the
// parcel count nor the course count changes.
TEST_F(ParcelSaveTest, DuplicateNamesAreRefusedWithTheTypedNameAndNothingStored) {
  ASSERT_TRUE(SaveNewParcel(context, Simple("Lot 7")));
  ASSERT_TRUE(SaveNewParcel(context, Simple("B1")));
  const long courses = Count("tblMeasurements");
  for (const std::string typed : {"lot 7", "LOT 7", "   b1", "b1"}) {
    SCOPED_TRACE(typed);
    messages.clear();
    EXPECT_FALSE(SaveNewParcel(context, Simple(typed)));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The lot " + typed +
                                                 " already exists. Please rename the parcel before saving again."}));
  }
  EXPECT_EQ(List().size(), 2u);
  EXPECT_EQ(Count("tblMeasurements"), courses);
}

TEST_F(ParcelSaveTest, DuplicateNamesBeyondAsciiAreRefused) {
  ASSERT_TRUE(SaveNewParcel(context, Simple("\u00C4pfel")));
  ASSERT_TRUE(SaveNewParcel(context, Simple("Lot \u00C9t\u00E9")));
  EXPECT_FALSE(SaveNewParcel(context, Simple("\u00E4pfel")));
  EXPECT_FALSE(SaveNewParcel(context, Simple("LOT \u00C9T\u00C9")));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "The lot \u00E4pfel already exists. Please rename the parcel before saving again.",
                         "The lot LOT \u00C9T\u00C9 already exists. Please rename the parcel before saving again."}));
  EXPECT_EQ(List().size(), 2u);
}

TEST_F(ParcelSaveTest, FiguresAreRoundedWithHalvesToEven) {
  struct Case {
    double value;
    int places;
    double stored;
  };
  // Exact binary halves, where rounding the binary value by another rule
  // would go the other way.
  for (const Case& c : {Case{0.125, 2, 0.12}, Case{0.375, 2, 0.38}, Case{2.5, 0, 2.0}, Case{3.5, 0, 4.0},
                        Case{1.0625, 3, 1.062}, Case{-0.125, 2, -0.12}}) {
    SCOPED_TRACE(c.value);
    context.errDecimal = c.places;
    ParcelToSave p = Simple("Lot " + std::to_string(c.value));
    p.figures.Area = c.value;
    p.figures.Closure = c.value;
    const auto id = SaveNewParcel(context, p);
    ASSERT_TRUE(id);
    EXPECT_EQ(dao::AsDouble(ParcelField(*id, "Area")), c.stored);
    EXPECT_EQ(dao::AsDouble(ParcelField(*id, "Closure")), c.stored);
  }
}

// A plain save and a plain update store the ratio unrounded, 0.07 / 300 = 0.000233333. Only a
// renaming save rounds it, here to 0.000233.
TEST_F(ParcelSaveTest, PrecisionRatioIsRoundedOnlyByARename) {
  ParcelToSave p = Simple("Ratio");
  p.figures.Closure = 0.07;
  p.figures.TotalDistance = 300.0;
  p.figures.PrecisionRatio = 0.07 / 300.0;
  const auto id = SaveNewParcel(context, p);
  ASSERT_TRUE(id);
  EXPECT_EQ(dao::AsDouble(ParcelField(*id, "PrecisionRatio")), 0.07 / 300.0);
  ASSERT_TRUE(SaveExistingParcel(context, *id, p, false));
  EXPECT_EQ(dao::AsDouble(ParcelField(*id, "PrecisionRatio")), 0.07 / 300.0);
  p.name = "Ratio 2";
  ASSERT_TRUE(SaveExistingParcel(context, *id, p, true));
  EXPECT_EQ(dao::AsDouble(ParcelField(*id, "PrecisionRatio")), 0.000233);
  // A total distance of 0 gives the ratio 1.
  p.figures.TotalDistance = 0.0;
  // The ratio field of p still holds 0.07 / 300, yet 1.0 is stored, so the stored ratio follows
  // the total distance and not only the value passed in.
  ASSERT_TRUE(SaveExistingParcel(context, *id, p, false));
  EXPECT_EQ(dao::AsDouble(ParcelField(*id, "PrecisionRatio")), 1.0);
}

// The joints the user accepted as not tangent are kept on the arc rows by
// the first save as by an update; line rows never carry the mark, and the
// standalone edition's files keep none.
TEST_F(ParcelSaveTest, SavesWriteTheTangencyFlagsOfArcRows) {
  // Rows 1 and 2 are arcs, and rows 0 and 3 are lines.
  std::vector<CourseRow> rows = {Line("N0dE", "100"), Arc("N30dE", "104.72", "100", "100", SegmentSign::Plus),
                                 Arc("N90dE", "104.72", "100", "100", SegmentSign::Plus), Line("S0dE", "50")};
  ParcelToSave p = Parcel("Curve", rows);
  // Flags are set on both lines and on the second arc. Only index 2, the flagged arc, may keep its
  // flag in the linked edition.
  p.nonTangFlags = {true, false, true, true};
  struct Case {
    const char* what;
    Edition edition;
    bool update;
    std::vector<bool> flags;
  };
  const Case cases[] = {
      {"first save", Edition::A2004, false, {false, false, true, false}},
      {"update", Edition::A2004, true, {false, false, true, false}},
      {"first save, standalone", Edition::Standalone, false, {false, false, false, false}},
      {"update, standalone", Edition::Standalone, true, {false, false, false, false}},
  };
  // Each case saves under its own name ("Curve 1" to "Curve 4"), so no save is refused as a
  // duplicate.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context.edition = c.edition;
    ParcelToSave parcel = p;
    parcel.name = "Curve " + std::to_string(++n);
    std::optional<ParcelId> id;
    // For the update cases the first save carries no flags, so any flag found afterwards must come
    // from SaveExistingParcel itself.
    if (c.update) {
      ParcelToSave unmarked = parcel;
      unmarked.nonTangFlags.clear();
      id = SaveNewParcel(context, unmarked);
      ASSERT_TRUE(id);
      ASSERT_TRUE(SaveExistingParcel(context, *id, parcel, false));
    } else {
      id = SaveNewParcel(context, parcel);
      ASSERT_TRUE(id);
    }
    std::vector<bool> flags;
    for (const StoredCourse& course : Courses(*id)) flags.push_back(course.NonTang);
    EXPECT_EQ(flags, c.flags);
  }
}

// With rename false, the update goes by the id given. The stored name stays as it was, quotes and
// apostrophe included, while area and courses are replaced. The other parcel keeps its area and
// three courses.
TEST_F(ParcelSaveTest, UpdateIsKeyedOnTheLoadedParcelNotTheTypedName) {
  const auto a = SaveNewParcel(context, Simple("Parcel"));
  const auto b = SaveNewParcel(context, Simple("Lot \"9\" O'Neil"));
  ASSERT_TRUE(a && b);
  ParcelToSave p = Parcel("anything typed", {Line("N1dE", "5")}, 42.0);
  ASSERT_TRUE(SaveExistingParcel(context, *b, p, false));
  EXPECT_EQ(dao::AsDouble(ParcelField(*b, "Area")), 42.0);
  EXPECT_EQ(dao::AsText(ParcelField(*b, "Parcel")), "Lot \"9\" O'Neil");
  EXPECT_EQ(Courses(*b).size(), 1u);
  EXPECT_EQ(dao::AsDouble(ParcelField(*a, "Area")), 1000.0);
  EXPECT_EQ(Courses(*a).size(), 3u);
}

// A rename is checked against the stored names: "LOT 1" matches " Lot 1" and is refused, with a
// message that differs from the one for a new save, and b is left untouched. A free name "B" is
// stored padded as "     B" and sorts before " Lot 1".
TEST_F(ParcelSaveTest, RenameTakesTheNewNameAndRefusesAStoredOne) {
  const auto a = SaveNewParcel(context, Simple("Lot 1"));
  const auto b = SaveNewParcel(context, Simple("Lot 2"));
  ASSERT_TRUE(a && b);
  ParcelToSave p = Parcel("LOT 1", {Line("N1dE", "5")}, 42.0);
  EXPECT_FALSE(SaveExistingParcel(context, *b, p, true));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "The lot LOT 1 already exists. Please rename the parcel then try to save again."}));
  EXPECT_EQ(dao::AsText(ParcelField(*b, "Parcel")), " Lot 2");
  EXPECT_EQ(dao::AsDouble(ParcelField(*b, "Area")), 1000.0);
  EXPECT_EQ(Courses(*b).size(), 3u);

  p.name = "B";
  ASSERT_TRUE(SaveExistingParcel(context, *b, p, true));
  EXPECT_EQ(List(), (std::vector<ParcelListEntry>{{"     B", *b}, {" Lot 1", *a}}));
  EXPECT_EQ(Courses(*b).size(), 1u);
}

// The trigger aborts the insert of the third course. Both an update and a renaming update must
// fail as a whole: the old courses, area and name all survive, so the removal of old courses and
// the rewrite of the parcel row are undone together. The trigger stays for the insert case below.
TEST_F(ParcelSaveTest, FailureInTheMiddleOfAnUpdateLeavesTheParcelAsItWas) {
  const auto id = SaveNewParcel(context, Simple("Lot 5"));
  ASSERT_TRUE(id);
  const std::vector<StoredCourse> before = Courses(*id);
  {
    dao::Database db = Db();
    db.Execute("CREATE TRIGGER fail_third BEFORE INSERT ON tblMeasurements WHEN NEW.RowNo = 2 "
               "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
  }
  ParcelToSave p = Parcel("Lot 5", {Line("N1dE", "1"), Line("N2dE", "2"), Line("N3dE", "3"), Line("N4dE", "4")}, 7.0);
  for (bool rename : {false, true}) {
    SCOPED_TRACE(rename);
    messages.clear();
    p.name = rename ? "Lot 6" : "Lot 5";
    EXPECT_FALSE(SaveExistingParcel(context, *id, p, rename));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("Nothing was changed"), std::string::npos);
    EXPECT_EQ(Courses(*id), before);
    EXPECT_EQ(dao::AsDouble(ParcelField(*id, "Area")), 1000.0);
    EXPECT_EQ(dao::AsText(ParcelField(*id, "Parcel")), " Lot 5");
  }
  // An insert failing the same way leaves no parcel without its courses.
  EXPECT_FALSE(SaveNewParcel(context, Parcel("Lot 8", p.rows)));
  EXPECT_EQ(List().size(), 1u);
  EXPECT_EQ(Count("tblMeasurements"), static_cast<long>(before.size()));
}

// Every check here runs before any write: the parcel and course tables stay empty after all five
// refusals. Course numbers in the messages count from 1. "1e5" is refused, so exponent notation is
// not taken as a number.
TEST_F(ParcelSaveTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  const std::string fifty = utf8::Encode(std::u32string(50, U'\u00E9'));
  struct Case {
    const char* what;
    ParcelToSave parcel;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"name too long", Simple(fifty + "x"),
       "The parcel name is longer than 50 characters. Please shorten it, then save again."},
      {"a distance that is no number", Parcel("Lot 3", {Line("N0dE", "100"), Line("N90dE", "1.2.3")}),
       "Course #2 holds a length, arc or radius that is not a number. The parcel was not saved."},
      {"an arc radius that is no number",
       Parcel("Lot 4", {Arc("N30dE", "104.72", "100", "1e5", SegmentSign::Plus)}),
       "Course #1 holds a length, arc or radius that is not a number. The parcel was not saved."},
      {"an empty row before a course",
       Parcel("Lot 5", {Line("N0dE", "100"), Line("N90dE", "100"), CourseRow{}, Line("S90dW", "100")}),
       "Course 3 is empty: fill it, or delete it with a right click on its number, before saving. The parcel was "
       "not saved."},
      {"an empty first row",
       Parcel("Lot 6", {CourseRow{}, Line("N0dE", "100"), Line("N90dE", "100")}),
       "Course 1 is empty: fill it, or delete it with a right click on its number, before saving. The parcel was "
       "not saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    EXPECT_FALSE(SaveNewParcel(context, c.parcel));
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(Count("tblMeasurements"), 0);
  // Fifty characters fit.
  EXPECT_TRUE(SaveNewParcel(context, Simple(fifty)));
}

// The parcel and its courses are removed behind the save's back. The update returns false with one
// message and stores no courses for an id that no longer exists.
TEST_F(ParcelSaveTest, UpdateOfAParcelDeletedMeanwhileStoresNothing) {
  const auto id = SaveNewParcel(context, Simple("Gone"));
  ASSERT_TRUE(id);
  {
    dao::Database db = Db();
    db.Execute("DELETE FROM tblMeasurements WHERE ParcelID = ?", {dao::Value{*id}});
    db.Execute("DELETE FROM tblParcel WHERE ParcelID = ?", {dao::Value{*id}});
  }
  messages.clear();
  EXPECT_FALSE(SaveExistingParcel(context, *id, Simple("Gone"), false));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Count("tblMeasurements"), 0);
}

// The id 40000 is above 32767, the largest signed 16-bit value. Updates must reach it, and the
// next new id continues from it as 40001.
TEST_F(ParcelSaveTest, IdsBeyondSixteenBits) {
  {
    dao::Database db = Db();
    db.Execute("INSERT INTO tblParcel (ParcelID, Parcel) VALUES (?, ?)", {std::int64_t{40000}, std::string("Old")});
  }
  ASSERT_TRUE(SaveExistingParcel(context, 40000, Simple("Old"), false));
  EXPECT_EQ(Courses(40000).size(), 3u);
  EXPECT_EQ(SaveNewParcel(context, Simple("New")), ParcelId{40001});
}

// Reads through a held connection give what single opens give and see every
// change other connections make meanwhile (which the hold does not block); a
// project that cannot be opened is not held and is told about as before.
TEST_F(ParcelSaveTest, HeldReadsSeeTheFileAsItIsNow) {
  // value_or(0) turns a failed save into 0, which the following ASSERT_GT stops on.
  const ParcelId first = SaveNewParcel(context, Simple("Lot 2")).value_or(0);
  ASSERT_GT(first, 0);
  {
    // While reads are held, List() must keep matching a fresh connection after this test's own
    // save and after another connection's committed delete. After that delete, loading the deleted
    // parcel gives NoCourses, not Failed.
    const ProjectReads reads(context.projectPath);
    // What a connection of its own reads.
    const auto fresh = [&] {
      dao::Database db = Db();
      return ListParcels(db);
    };
    EXPECT_EQ(List(), fresh());
    EXPECT_EQ(List().size(), 1u);
    const ParcelId second = SaveNewParcel(context, Simple("lot 10")).value_or(0);
    ASSERT_GT(second, first);
    EXPECT_EQ(List(), fresh());
    EXPECT_EQ(List().size(), 2u);
    const LoadedParcel loaded = LoadParcel(context, second);
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.rows.size(), 3u);
    {
      dao::Database other = Db();
      dao::Transaction t(other);
      other.Execute("DELETE FROM tblMeasurements WHERE ParcelID = ?", {dao::Value{first}});
      other.Execute("DELETE FROM tblParcel WHERE ParcelID = ?", {dao::Value{first}});
      t.Commit();
    }
    EXPECT_EQ(List(), fresh());
    EXPECT_EQ(List().size(), 1u);
    EXPECT_EQ(LoadParcel(context, first).status, LoadStatus::NoCourses);
  }
  messages.clear();
  // A held read on a missing file holds nothing. The list is empty, the load fails, and one
  // message in all is given for the two.
  context.projectPath = dir.File("nowhere.kvx");
  const ProjectReads missing(context.projectPath);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(LoadParcel(context, 1).status, LoadStatus::Failed);
  EXPECT_EQ(messages.size(), 1u);
}

// With no file, a save is refused with one message, the list is empty and a load reports Failed.
TEST_F(ParcelSaveTest, MissingProjectIsReportedNotSaved) {
  context.projectPath = dir.File("nowhere.kvx");
  EXPECT_FALSE(SaveNewParcel(context, Simple("Lot 1")));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(ParcelList(context.projectPath).empty());
  EXPECT_EQ(LoadParcel(context, 1).status, LoadStatus::Failed);
}

}  // namespace
}  // namespace korvalo
