#pragma once
// The X and Z reports as data for the template FRF/VardiyaRap.html: an open shift
// gives the X report (the shift so far), a closed one the Z report, from what the
// shift stored when it was closed (expected, counted, the count) and its postings.
#include "ReportData.h"
#include "Shift.h"

namespace zday {

inline constexpr const char *kVardiyaRapor = "VardiyaRap"; // template base in FRF/

// Data sets of the template.
inline constexpr const char *kOdemeSet = "frOdeme";     // sales and returns by tender (main set)
inline constexpr const char *kKdvSet = "frKdv";         // VAT by rate
inline constexpr const char *kKasiyerSet = "frKasiyer"; // per cashier
inline constexpr const char *kHareketSet = "frHareket"; // cash in and out, one row each
inline constexpr const char *kKapanisSet = "frKapanis"; // one row when closed, none while open

ReportData shiftReport(const Shift &s, const ShiftFigures &f, const QList<CashMove> &moves);
// Reads the figures and movements of the shift and builds its report.
ReportData shiftReport(const Shift &s);
// What the template designer previews: a closed shift with made-up figures.
ReportData sampleShiftReport();
// The report's title: "X Raporu" for an open shift, "Z Raporu" for a closed one.
QString shiftReportTitle(const Shift &s);

} // namespace zday
