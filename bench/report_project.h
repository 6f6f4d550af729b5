#pragma once

// A project for the reports' benchmarks: parcels of 4 to 80 courses (some
// arcs), as a large survey holds them, written once per size into a folder
// of its own; and the process's memory as the system counts it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "common/edition.h"
#include "platform/dao/dao.h"
#include "reports/report_builders.h"
#include "reports/report_data.h"
#include "storage/schema.h"

namespace korvalo::bench {

class SurveyProject {
 public:
  explicit SurveyProject(int parcels) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    dao::Database db = dao::Database::Create(Path());
    db.CreateTable(schema::ParcelTable());
    db.CreateTable(schema::MeasurementsTable(Edition::A2004));
    db.CreateIndex("tblMeasurements", "ParcelCourses", "ParcelID", false);
    dao::Transaction t(db);
    for (int p = 0; p < parcels; ++p) {
      db.Execute("INSERT INTO tblParcel (ParcelID, Parcel, Closure) VALUES (?, ?, ?)",
                 {std::int64_t{p + 1}, "Lot " + std::to_string(100000 + p), 0.01});
      const int courses = 4 + (p * 37) % 77;  // 4 to 80
      for (int r = 0; r < courses; ++r) {
        const bool arc = r % 9 == 4;
        db.Execute(
            "INSERT INTO tblMeasurements (ParcelID, RowNo, RowType, Length, Direction, Arc, Radius, Plus, "
            "NonTang) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {std::int64_t{p + 1}, std::int64_t{r}, std::int64_t{arc ? 0 : 1}, 100.0 + r,
             std::string("N") + std::to_string(r * 36 % 90) + "°12'30\"E", arc ? dao::Value(120.0) : dao::Value(),
             arc ? dao::Value(250.0) : dao::Value(), arc ? dao::Value(std::int64_t{0}) : dao::Value(), false});
      }
    }
    t.Commit();
  }
  ~SurveyProject() { std::filesystem::remove_all(dir_); }
  SurveyProject(const SurveyProject&) = delete;
  SurveyProject& operator=(const SurveyProject&) = delete;

  std::string Path() const { return dir_ + "/survey.kvx"; }
  reports::ScratchPaths Scratch() const { return {dir_ + "/temp.rpt", dir_ + "/tempcsv.rpt"}; }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  // The full report of every parcel into the scratch files, the text never
  // held whole (as the report window builds it); false when not built.
  bool BuildFull(const reports::BuildOptions& options = PreviewInFile()) const {
    dao::Database db = dao::Database::Open(Path());
    reports::DatabaseReportProject project(db);
    reports::ReportSettings settings;
    settings.traverse.errDecimal = 3;
    settings.drawingPath = "/srv/dwg/site.dwg";
    const reports::BuildResult result =
        reports::BuildFullReport(project, {"", std::nullopt, reports::PassFail::All}, settings, Scratch(), options);
    return result.status == reports::BuildResult::Status::Built;
  }
  static reports::BuildOptions PreviewInFile() {
    reports::BuildOptions options;
    options.previewText = false;
    return options;
  }

 private:
  std::string dir_;
};

// The project of that many parcels, written at its first use.
inline SurveyProject& SurveyOf(int parcels) {
  static std::map<int, std::unique_ptr<SurveyProject>> projects;
  std::unique_ptr<SurveyProject>& project = projects[parcels];
  if (!project) project = std::make_unique<SurveyProject>(parcels);
  return *project;
}

// The process's resident memory now and its peak since the last
// ResetPeakMemory, in MiB (from /proc/self/status).
inline double StatusMiB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
  }
  return 0.0;
}
inline double ResidentMiB() { return StatusMiB("VmRSS"); }
inline double PeakMiB() { return StatusMiB("VmHWM"); }
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace korvalo::bench
