#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_data.h"

// The full report (a block of courses and figures per parcel, as text and as
// comma-separated values) and the summary report (a line per parcel). Each
// build rewrites its scratch files from empty and hands back the text the
// preview shows.
namespace korvalo::reports {

struct ScratchPaths {
  std::string text;  // "temp.rpt"
  std::string csv;   // "tempcsv.rpt"; the summary leaves it alone
};

// The run folder's "temp.rpt" and "tempcsv.rpt".
ScratchPaths RunScratchPaths();

// "There is no data to print."
inline constexpr const char* kNoDataMessage = "There is no data to print.";

struct BuildResult {
  enum class Status {
    Built,   // the scratch files hold the whole report; `preview` is their text
    NoData,  // the project has no parcel: `message`, the preview keeps what it showed
    Failed,  // `message` holds the failure's description; the preview keeps what it showed
    Stopped,  // the build's steps stopped it: the scratch files hold a part of the report
  };
  Status status = Status::Failed;
  std::string message;
  std::string preview;
};

// How a build goes. `steps`, when given, is told after each parcel how many
// of the project's parcels were looked at and how many there are; returning
// false stops the build. Without `previewText` the result leaves `preview`
// empty: the text scratch file is the preview, and the text is never held
// whole.
struct BuildOptions {
  std::function<bool(std::size_t parcelsDone, std::size_t parcelsTotal)> steps;
  bool previewText = true;
};

// One parcel's block of the full report text and of its CSV; `courses` is
// not empty. Lines end in CR LF.
std::string LotClosureReport(const std::string& parcel, const std::vector<StoredCourse>& courses,
                             const ParcelFigures& figures, const ReportSettings& settings);
std::string LotClosureCsv(const std::string& parcel, const std::vector<StoredCourse>& courses,
                          const ReportSettings& settings);

// Whether a line of the full report's text begins a parcel's block (its
// drawing line), where a printed page may best begin.
bool StartsParcelBlock(std::string_view line);

// The full report of the parcels the filter selects, judged by their stored
// closure, into both scratch files.
BuildResult BuildFullReport(ReportProject& project, const ReportFilter& filter,
                            const ReportSettings& settings, const ScratchPaths& paths,
                            const BuildOptions& options = {});

// The summary heading and one parcel's line.
std::string SummaryHeading(const ReportSettings& settings);
std::string SummaryLine(const std::string& parcel, const ParcelFigures& figures,
                        const ReportSettings& settings);

// The summary of the parcels the filter selects, judged by their recomputed
// closure, into the text scratch file.
BuildResult BuildSummaryReport(ReportProject& project, const ReportFilter& filter,
                               const ReportSettings& settings, const ScratchPaths& paths,
                               const BuildOptions& options = {});

}  // namespace korvalo::reports
