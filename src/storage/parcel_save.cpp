/*
 * Stores parcels in a project database and reads them back. A typed parcel is first checked
 * without touching the file: name length, control characters in the name, gaps between courses,
 * and course values that are not numbers. Then the parcel row and its course rows are written
 * inside one transaction that is committed only at the end. SaveNewParcel adds a row and reads
 * back its generated ParcelID. SaveExistingParcel edits the row found by id, then deletes and
 * rewrites its measurements. ProjectReads keeps a per-thread chain of open databases, so
 * ParcelList and LoadParcel reuse a file that a caller already holds open.
 */
#include "storage/parcel_save.h"

#include <algorithm>

#include "common/numbers.h"
#include "common/utf8.h"
#include "geometry/save_checks.h"
#include "storage/messages.h"
#include "storage/program_state.h"
#include "storage/project_check.h"

namespace korvalo {
namespace {

using geometry::CourseKind;
using geometry::CourseRow;

// Plus of an arc row: 0 when "+" is ticked, else 1 when "-" is, else 2.
int PlusOf(const CourseRow& row) {
  // When both boxes are ticked, "+" wins and the result is 0; when neither is ticked the result is
  // 2.
  if (row.plusBox == geometry::kTicked) return 0;
  if (row.minusBox == geometry::kTicked) return 1;
  return 2;
}

void ReportNotSaved(const std::string& projectPath, const dao::DaoError& e) {
  Notify("The parcel could not be saved.\n" + ProjectFailureCause(projectPath, e) +
             "\nNothing was changed in the project.",
         MessageIcon::Critical);
}

// What is refused before the project is touched: a name too long for the
// file or holding a control character, or a course value that is no number.
std::optional<std::vector<StoredCourse>> Prepare(const ParcelStoreContext& context, const ParcelToSave& parcel,
                                                 bool withNonTang) {
  // The limit is counted in code points of the stored name, after its padding, not in bytes: a
  // 3-character name counts as 6.
  if (utf8::Length(StoredParcelName(parcel.name)) > static_cast<std::size_t>(kParcelNameLimit)) {
    Notify("The parcel name is longer than " + std::to_string(kParcelNameLimit) +
           " characters. Please shorten it, then save again.");
    return std::nullopt;
  }
  // A tab or a line break pasted into the name would break the lines of
  // every report that prints it.
  for (const char32_t c : utf8::Decode(parcel.name)) {
    // Refuses C0 controls (below space) and the DEL and C1 range 0x7F to 0x9F, checked on the name
    // as typed.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      Notify("The parcel name holds a tab, a line break or another control character. Please remove it, then "
             "save again.");
      return std::nullopt;
    }
  }
  std::string problem;
  // CoursesToStore fills problem only when it refuses, and the notice appends the not-saved
  // sentence to it.
  auto courses = CoursesToStore(parcel.rows, parcel.nonTangFlags, context.courseLimit, withNonTang, &problem);
  if (!courses) Notify(problem + " The parcel was not saved.");
  return courses;
}

// The standalone edition's files keep no non-tangent marks.
bool WithNonTang(const ParcelStoreContext& context) { return context.edition != Edition::Standalone; }

dao::Value BearingValue(const std::string& bearing) {
  // A parcel without a computed closure direction stores none.
  return bearing.empty() ? dao::kNull : dao::Value{bearing};
}

}  // namespace

ParcelStoreContext CurrentParcelContext() {
  const ProgramState& p = Program();
  // The values follow ParcelStoreContext's member order: path, decimal places, course limit,
  // edition.
  return {p.ProjectPath, p.ProjectSettings.ErrDecimal, p.CourseLimit, CurrentEdition()};
}

ParcelFigures FiguresOf(const geometry::ClosureResult& r) {
  // A missing total distance becomes 0.0, which SaveExistingParcel takes as no distance, giving a
  // ratio of 1.
  return {r.area, r.closure, r.closureBearing, r.precisionRatio, r.totalDistance.value_or(0.0)};
}

std::string StoredParcelName(std::string_view typed) {
  // Leading spaces are skipped only for measuring. A name under six code points is padded on the
  // left to six: "  AB" trims to "AB" (2), giving four spaces plus "AB". A longer name is returned
  // as typed, leading spaces included.
  const std::size_t start = typed.find_first_not_of(' ');
  const std::string_view trimmed = start == std::string_view::npos ? std::string_view{} : typed.substr(start);
  const std::size_t length = utf8::Length(trimmed);
  if (length < 6) return std::string(6 - length, ' ') + std::string(trimmed);
  return std::string(typed);
}

std::optional<std::vector<StoredCourse>> CoursesToStore(const std::vector<CourseRow>& rows,
                                                        const std::vector<bool>& nonTangFlags, int courseLimit,
                                                        bool withNonTang, std::string* problem) {
  // A gap refuses the whole parcel before any course is built.
  if (const std::optional<geometry::CourseGap> gap = geometry::FindCourseGap(rows, courseLimit)) {
    if (problem != nullptr) *problem = geometry::CourseGapNotice(*gap);
    return std::nullopt;
  }
  std::vector<StoredCourse> courses;
  // Only the first count rows are stored, and RowNo is 0-based.
  const int count = geometry::CourseCount(rows, courseLimit);
  for (int k = 0; k < count; ++k) {
    const CourseRow& row = rows[static_cast<std::size_t>(k)];
    const bool arc = row.kind == CourseKind::Arc;
    StoredCourse c;
    c.RowNo = k;
    c.RowType = arc ? kRowTypeArc : kRowTypeLine;
    c.Direction = row.direction;
    // The length is read for lines and arcs alike; a failed read short-circuits the arc and radius
    // reads, and the course is refused.
    bool numbers = ReadNumberTo(row.distance, c.Length);
    if (arc) {
      double a = 0.0;
      double r = 0.0;
      numbers = numbers && ReadNumberTo(row.arcLength, a) && ReadNumberTo(row.radius, r);
      c.Arc = a;
      c.Radius = r;
      c.Plus = PlusOf(row);
      // The flag is set only on arcs and only when the flags vector reaches index k; a shorter
      // vector gives false.
      c.NonTang = withNonTang && static_cast<std::size_t>(k) < nonTangFlags.size() &&
                  nonTangFlags[static_cast<std::size_t>(k)];
    }
    if (!numbers) {
      if (problem != nullptr) {
        *problem = "Course #" + std::to_string(k + 1) + " holds a length, arc or radius that is not a number.";
      }
      return std::nullopt;
    }
    courses.push_back(std::move(c));
  }
  return courses;
}

void WriteMeasurements(dao::Database& db, ParcelId parcelId, const std::vector<StoredCourse>& courses) {
  dao::Recordset rs = db.OpenRecordset("tblMeasurements");
  // A table without a NonTang column still takes the courses, just without that field.
  const bool nonTang = rs.HasField("NonTang");
  for (const StoredCourse& c : courses) {
    rs.AddNew();
    rs.Set("ParcelID", dao::Value{parcelId});
    rs.Set("RowNo", std::int64_t{c.RowNo});
    rs.Set("RowType", std::int64_t{c.RowType});
    rs.Set("Length", c.Length);
    rs.Set("Direction", c.Direction);
    // Line courses leave Arc, Radius and Plus unset, and empty optionals are written as Null.
    if (!c.IsLine()) {
      rs.Set("Arc", c.Arc ? dao::Value{*c.Arc} : dao::kNull);
      rs.Set("Radius", c.Radius ? dao::Value{*c.Radius} : dao::kNull);
      rs.Set("Plus", c.Plus ? dao::Value{std::int64_t{*c.Plus}} : dao::kNull);
    }
    if (nonTang) rs.Set("NonTang", c.NonTang);
    rs.Update();
  }
}

std::optional<ParcelId> SaveNewParcel(const ParcelStoreContext& context, const ParcelToSave& parcel) {
  // The joints the user accepted as not tangent are kept from the first
  // save on, as an update keeps them.
  const auto courses = Prepare(context, parcel, WithNonTang(context));
  if (!courses) return std::nullopt;
  try {
    dao::Database db = dao::Database::Open(context.projectPath);
    // Commit is reached only after every row is written; any exception skips it.
    dao::Transaction tx(db);
    dao::Recordset rs = db.OpenRecordset("tblParcel");
    rs.AddNew();
    rs.Set("Parcel", StoredParcelName(parcel.name));
    rs.Set("Area", RoundHalfEven(parcel.figures.Area, context.errDecimal));
    rs.Set("Closure", RoundHalfEven(parcel.figures.Closure, context.errDecimal));
    rs.Set("ClosureBearing", BearingValue(parcel.figures.ClosureBearing));
    rs.Set("PrecisionRatio", parcel.figures.PrecisionRatio);
    try {
      rs.Update();
    } catch (const dao::DaoError& e) {
      // Only a duplicate parcel name becomes a notice. Any other DAO error is rethrown to the
      // outer handler, which reports it through ReportNotSaved.
      if (e.Number() != dao::err::kDuplicateKey) throw;
      Notify("The lot " + parcel.name + " already exists. Please rename the parcel before saving again.");
      return std::nullopt;
    }
    // Moving to the last-modified bookmark positions the recordset on the row just added, so its
    // generated ParcelID can be read.
    rs.SetBookmark(rs.LastModified());
    const ParcelId id = dao::AsLong(rs.Get("ParcelID"));
    rs.Close();
    WriteMeasurements(db, id, *courses);
    tx.Commit();
    return id;
  } catch (const dao::DaoError& e) {
    ReportNotSaved(context.projectPath, e);
    return std::nullopt;
  }
}

bool SaveExistingParcel(const ParcelStoreContext& context, ParcelId currentParcelId, const ParcelToSave& parcel,
                        bool rename) {
  const auto courses = Prepare(context, parcel, WithNonTang(context));
  if (!courses) return false;
  const ParcelFigures& f = parcel.figures;
  // The ratio is closure over total distance (0.05 / 500 = 0.0001), or 1.0 with no distance. It is
  // rounded to six places only when renaming. SaveNewParcel stores figures.PrecisionRatio instead.
  double ratio = f.TotalDistance != 0.0 ? f.Closure / f.TotalDistance : 1.0;
  if (rename) ratio = RoundHalfEven(ratio, 6);
  try {
    dao::Database db = dao::Database::Open(context.projectPath);
    dao::Transaction tx(db);
    dao::Recordset rs = db.OpenRecordset("select * FROM tblParcel where ParcelID = ?", dao::RecordsetType::Dynaset,
                                         {dao::Value{currentParcelId}});
    // The row may have been deleted after the parcel was loaded.
    if (rs.Eof()) {
      Notify("The parcel is no longer stored in the project (it may have been deleted meanwhile). Nothing was "
             "saved.");
      return false;
    }
    rs.Edit();
    rs.Set("Area", RoundHalfEven(f.Area, context.errDecimal));
    rs.Set("Closure", RoundHalfEven(f.Closure, context.errDecimal));
    rs.Set("ClosureBearing", BearingValue(f.ClosureBearing));
    rs.Set("PrecisionRatio", ratio);
    if (rename) rs.Set("Parcel", StoredParcelName(parcel.name));
    try {
      rs.Update();
    } catch (const dao::DaoError& e) {
      // Without a rename the name is not written, so every error is rethrown.
      if (!rename || e.Number() != dao::err::kDuplicateKey) throw;
      Notify("The lot " + parcel.name + " already exists. Please rename the parcel then try to save again.");
      return false;
    }
    rs.Close();
    // Old measurements are replaced rather than edited, in the same transaction, so row numbers
    // start again at 0.
    db.Execute("DELETE * FROM tblMeasurements where ParcelID = ?", {dao::Value{currentParcelId}});
    WriteMeasurements(db, currentParcelId, *courses);
    tx.Commit();
    return true;
  } catch (const dao::DaoError& e) {
    ReportNotSaved(context.projectPath, e);
    return false;
  }
}

namespace {

// The innermost hold of this thread.
thread_local ProjectReads* innermostReads = nullptr;

}  // namespace

// The hold joins the thread's chain even when opening failed; Open skips it because its database
// is not open.
ProjectReads::ProjectReads(const std::string& projectPath) : outer_(innermostReads), path_(projectPath) {
  try {
    db_ = dao::Database::Open(projectPath);
  } catch (const dao::DaoError&) {
    // Not held: the calls open the file themselves and tell what is wrong.
  }
  innermostReads = this;
}

// Restores the outer hold, so holds must end in the reverse order of their creation, as scoped
// objects do.
ProjectReads::~ProjectReads() { innermostReads = outer_; }

dao::Database ProjectReads::Open(const std::string& projectPath) {
  // Searches from the innermost hold outward for an open database whose path string matches
  // exactly; any other spelling of the path opens the file anew.
  for (ProjectReads* reads = innermostReads; reads != nullptr; reads = reads->outer_) {
    if (reads->path_ == projectPath && reads->db_.IsOpen()) return reads->db_;
  }
  return dao::Database::Open(projectPath);
}

std::vector<ParcelListEntry> ParcelList(const std::string& projectPath) {
  try {
    dao::Database db = ProjectReads::Open(projectPath);
    return ListParcels(db);
  } catch (const dao::DaoError&) {
    return {};
  }
}

LoadedParcel LoadParcel(const ParcelStoreContext& context, ParcelId parcelId) {
  LoadedParcel loaded;
  try {
    dao::Database db = ProjectReads::Open(context.projectPath);
    const std::vector<StoredCourse> courses = ReadCourses(db, parcelId);
    if (courses.empty()) {
      Notify("There are no matching entries in the database.");
      loaded.status = LoadStatus::NoCourses;
      return loaded;
    }
    // A parcel with more courses than the grid holds is refused whole rather than cut short.
    if (static_cast<int>(courses.size()) > context.courseLimit) {
      Notify("This parcel has " + std::to_string(courses.size()) + " courses, more than the " +
             std::to_string(context.courseLimit) + " the editor holds, so it cannot be shown.");
      loaded.status = LoadStatus::TooManyCourses;
      return loaded;
    }
    for (const StoredCourse& c : courses) loaded.rows.push_back(ToCourseRow(c));
    dao::Recordset rs = db.OpenRecordset("select * FROM tblParcel where ParcelID = ?", dao::RecordsetType::Snapshot,
                                         {dao::Value{parcelId}});
    // A missing parcel row still reports Loaded, with empty area and closure texts; Null fields
    // also give empty text.
    if (!rs.Eof()) {
      const dao::Value area = rs.Get("Area");
      const dao::Value closure = rs.Get("Closure");
      loaded.areaText = dao::IsNull(area) ? std::string() : NumberText(dao::AsDouble(area));
      loaded.closureText = dao::IsNull(closure) ? std::string() : NumberText(dao::AsDouble(closure));
    }
    loaded.status = LoadStatus::Loaded;
  } catch (const dao::DaoError& e) {
    Notify("The parcel could not be read.\n" + ProjectFailureCause(context.projectPath, e), MessageIcon::Critical);
    // Rows read before the failure are dropped, and the result goes back to its default.
    loaded = LoadedParcel{};
  }
  return loaded;
}

}  // namespace korvalo
