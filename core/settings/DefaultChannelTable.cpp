/*
 * Holds the built-in channel rows in a constant array and offers them in two ways: the complete
 * table as a span, and a single row by channel number. Both hand out the same storage, which is
 * read-only and exists for the program's whole run, so nothing has to be freed or set up first.
 * The rows must stay in ascending order of their first value, since the lookup is a binary search.
 * Numbers have gaps, such as 28, 29 and 53, so a channel number is not a position: channel 30 sits
 * at index 28.
 */
#include "DefaultChannelTable.h"

#include "DisplaySettings.h"

#include <algorithm>
#include <array>

namespace
{

// clang-format off
constexpr std::array<TDefaultChannelRow, 100> rows{{
    {0, "depth", "Penetration length", 2, 0, 3, 0, 50, clBlack},
    {1, "qc", "Point resistance", 6, 0, 3, 0, 50, clRed},
    {2, "fs", "Sleeve friction resistance", 6, 0, 3, 0, 0.5, clGreen},
    {3, "u2", "Pore pressure behind cone", 6, 0, 4, -0.5, 2, clBlue},
    {4, "u1", "Pore pressure on cone", 6, 0, 3, -0.5, 2, clBlue},
    {5, "u3", "Pore pressure behind sleeve", 6, 0, 3, -0.5, 2, clBlue},
    {6, "Incl.", "Inclination", 11, 0, 1, 0, 40, clFuchsia},
    {7, "TAX", "Inclination X", 11, 0, 3, 0, 40, clFuchsia},
    {8, "TAY", "Inclination Y", 11, 0, 3, 0, 40, clFuchsia},
    {9, "Temp", "Temperature", 10, 0, 3, -5, 25, clMaroon},
    {10, "EC", "Electric conductivity", 12, 0, 2, 0, 1, clBlack},
    {11, "FFD1", "Fuel Fluorescence Detector 1", 18, 0, 3, 0, 1, clBlack},
    {12, "t", "Time", 14, 0, 3, 0, 1, clBlack},
    {13, "v", "Speed of penetration", 8, 2, 3, 10, 30, clBlack},
    {14, "FFD2", "Fuel Fluorescence Detector 2", 18, 0, 3, 0, 1, clBlack},
    {15, "Rf", "Friction ratio = ft/qt*100%", 20, 0, 3, 0, 10, clBlack},
    {16, "Uo", "Dissipated pore pressure", 6, 0, 3, -0.5, 2, clBlack},
    {17, "qt", "Corrected point resistance", 6, 0, 3, 0, 50, clBlack},
    {18, "ft", "Corrected local friction", 6, 0, 3, 0, 0.5, clBlack},
    {19, "σVo", "Total overburden stress", 6, 0, 3, 0, 5, clBlack},
    {20, "σ'Vo", "Effective total overburden stress", 6, 0, 3, 0, 5, clBlack},
    {21, "qt-σVo", "qt-sigmaVo", 6, 0, 3, 0, 50, clBlack},
    {22, "Qt", "Normalized cone resistance", 18, 0, 3, 0, 1000, clBlack},
    {23, "Fr", "Normalized friction ratio", 20, 0, 3, 0, 10, clBlack},
    {24, "Bq", "Pore pressure parameter", 18, 0, 4, -0.6, 1.4, clBlack},
    {25, "Rf(qc)", "Friction ratio = fs/qc*100%", 20, 0, 3, 0, 10, clBlack},
    {26, "Uh", "Hydrostatic pressure", 6, 0, 3, -0.5, 2, clBlack},
    {27, "Rfd", "Friction ratio (NEN5140)", 20, 0, 3, 0, 10, clBlack},
    {30, "soil", "Classification result", 1, 0, 0, 0, 15, clBlack},
    {31, "ID", "Relative density", 20, 0, 3, 0, 100, clBlack},
    {32, "Ko", "Lateral earth pressure", 18, 0, 3, 0, 5, clBlack},
    {33, "Ko", "Lateral earth pressure", 18, 0, 3, 0, 5, clBlack},
    {34, "Su(qc)", "Undrained shear strength", 6, 0, 3, 0, 10, clBlack},
    {35, "Mo", "Constrained modulus", 6, 0, 2, 0, 10, clBlack},
    {36, "ID", "Relative density", 20, 0, 3, 0, 100, clBlack},
    {37, "M", "Constrained modulus", 6, 0, 2, 0, 10, clBlack},
    {38, "N60", "SPT Energy Ratio N60", 1, 0, 2, 0, 100, clBlack},
    {39, "Φ'", "Effective friction angle", 11, 0, 2, 0, 50, clBlack},
    {40, "Su(qt,WL)", "Undrained shear strength", 6, 0, 3, 0, 10, clBlack},
    {41, "OCR(qt)", "OCR based on qt", 18, 0, 2, 0, 5, clBlack},
    {42, "OCR(WL)", "OCR based on WL", 18, 0, 2, 0, 5, clBlack},
    {43, "OCR(PPD)", "OCR based on PPD", 18, 0, 2, 0, 5, clBlack},
    {44, "σ'c(WL)", "Preconsolidation press. (WL)", 6, 0, 3, 0, 5, clBlack},
    {45, "σ'c(PPD)", "Preconsolidation press. (PPD)", 6, 0, 3, 0, 5, clBlack},
    {46, "Es (qc)", "Deformation module Es", 6, 0, 2, 0, 10, clBlack},
    {47, "ID", "Relative density", 18, 0, 1, 0, 100, clBlack},
    {48, "Log(k-min)", "Coefficient of Permeability min", 8, 1, 3, 0, 100, clBlack},
    {49, "Log(k-max)", "Coefficient of Permeability max", 8, 1, 3, 0, 100, clBlack},
    {50, "Ic", "Soil behaviour type index", 1, 0, 3, 0, 4, clBlack},
    {51, "Eo", "Young’s  modulus", 6, 0, 3, 0, 30, clBlack},
    {52, "Go", "Initial shear modulus", 6, 0, 3, 0, 30, clBlack},
    {54, "N", "SPT blow count", 1, 0, 0, 0, 10, clBlack},
    {55, "N", "DPT Blow count", 1, 0, 0, 0, 50, clBlack},
    {56, "Vs", "S wave velocity", 8, 0, 2, 0, 500, clBlack},
    {57, "Vp", "P wave velocity", 8, 0, 2, 0, 1000, clBlack},
    {58, "qt1", "Stress normalized cone tip resistance", 6, 0, 2, 0, 50, clBlack},
    {59, "L", "Length", 2, 0, 2, 0, 50, clBlack},
    {60, "D", "Depth", 2, 0, 2, 0, 50, clBlack},
    {61, "Nk", "Nk cone factor", 18, 0, 2, 0, 20, clBlack},
    {62, "Wl", "WL Liquid limit", 18, 0, 2, 0, 100, clBlack},
    {63, "k", "k coefficient (OCR)", 18, 0, 2, 0, 10, clBlack},
    {64, "γ", "Unit weight", 7, 0, 2, 0, 25, clBlack},
    {65, "γ", "Unit weight", 7, 0, 2, 0, 25, clBlack},
    {66, "TF", "Total friction", 5, 0, 2, 0, 200, clBlack},
    {67, "Δu2", "Excess Pore Pressure", 6, 0, 3, 0, 2, clBlack},
    {68, "F", "Force (Beg)", 5, 0, 2, 0, 200, clBlack},
    {69, "", "Pore pressure over the tip", 6, 0, 3, 0, 5, clBlack},
    {74, "Bx", "Magnetic field strength X", 19, 3, 3, 0, 100, clBlack},
    {75, "By", "Magnetic field strength Y", 19, 3, 3, 0, 100, clBlack},
    {76, "Bz", "Magnetic field strength Z", 19, 3, 3, 0, 100, clBlack},
    {77, "Btot", "Total magnetic field strength", 19, 3, 3, 0, 100, clBlack},
    {78, "Magn_inc", "Magnetic inclination", 11, 0, 2, 0, 90, clBlack},
    {80, "Magn_dec", "Magnetic declination", 11, 0, 2, 0, 90, clBlack},
    {81, "Qtn", "Normalized cone parameter to evaluate soil liquefaction", 18, 0, 2, 0, 90, clBlack},
    {82, "qc/pa", "Dimesionless cone resistance (qc/pa)", 18, 0, 2, 0, 1000, clBlack},
    {100, "Kc", "Correction factor Kc", 18, 0, 2, 0, 100, clBlack},
    {101, "Qtn,cs", "Equivalent clean sand value (Qtn,cs) for silty sands", 18, 0, 2, 0, 100, clBlack},
    {102, "Ψ", "Estimated in-situ state parameter in sandy soils", 18, 0, 2, 0, 100, clBlack},
    {103, "Φ", "Estimated friction angle in sandy soils", 11, 0, 2, 0, 100, clBlack},
    {104, "Φ'", "Effective friction angle in sands", 11, 0, 2, 0, 100, clBlack},
    {105, "Eyd", "Drained Young’s Modulus for Young Uncemented Silica Sands", 6, 0, 3, 0, 30, clBlack},
    {106, "Vs", "Predkosc eval 28", 8, 0, 2, 0, 300, clBlack},
    {107, "Vs", "Predkosc eval 29", 8, 0, 2, 0, 300, clBlack},
    {108, "Vs", "Predkosc eval 30", 8, 0, 2, 0, 300, clBlack},
    {109, "Vs", "Predkosc eval 31", 8, 0, 2, 0, 300, clBlack},
    {110, "γT", "Total unit weight", 7, 0, 2, 0, 30, clBlack},
    {111, "γDRY", "Unit weight", 7, 0, 2, 0, 30, clBlack},
    {112, "Φ'", "Fi prim", 11, 0, 1, 0, 30, clBlack},
    {113, "ID", "ID", 20, 0, 1, 0, 90, clBlack},
    {114, "Mo", "Oedometric constrained modulus M0", 6, 0, 3, 0, 5000, clBlack},
    {115, "ν", "Poisson's ratio", 18, 0, 3, 0, 0.5, clBlack},
    {116, "IL", "Liquidity index", 18, 0, 4, 0, 1, clBlack},
    {117, "ID", "Relative density", 18, 0, 3, 0, 1, clBlack},
    {118, "Φ'", "Effective friction angle", 11, 0, 1, 0, 60, clBlack},
    {119, "Nkt(Bq)", "Cone factor Nkt (Bq)", 18, 0, 2, 0, 50, clBlack},
    {120, "Nkt(Qu)", "Cone factor Nkt (Qu)", 18, 0, 2, 0, 50, clBlack},
    {121, "Φ'", "Effective friction angle", 11, 0, 1, 0, 60, clBlack},
    {150, "CVqc", "Coefficient of varation qc", 18, 0, 3, 0, 1, clBlack},
    {151, "Qu", "Normalized effective cone resistance", 18, 0, 3, 0, 1000, clBlack},
    {199, "T", "Test", 18, 0, 3, 0, 1, clBlack},
}};
// clang-format on

} // namespace

// Rows come in ascending channel number, and a caller must read Number from the row rather than
// count positions: index 75 holds channel 100. Short names are no key either, as "ID" stands for
// channels 31, 36, 47, 113 and 117, and "Ko" for 32 and 33.
std::span<const TDefaultChannelRow> DefaultChannelTable()
{
  // The span refers to the array without copying it and takes its length, 100, from the array
  // type. That length is written by hand: it has to grow when rows are added, or compiling fails.
  // If it exceeds the rows given, the surplus entries are default rows at the end, whose Number
  // need not continue the ascending order.
  return rows;
}

// Returns the row for exactly that number, or null for a gap, a negative number or one above 199,
// so callers must test the result before use. The pointer aims into the constant table: it stays
// valid and must not be deleted.
const TDefaultChannelRow *FindDefaultChannelRow(int channelNr)
{
  // Finds the first row whose Number is not below channelNr, halving the range in about seven
  // comparisons for 100 rows. This depends on the ascending order: a row inserted out of place
  // could make itself or its neighbours impossible to find, without an error. Numbers are unique
  // here, so the row found is the sole candidate.
  auto it = std::lower_bound(rows.begin(), rows.end(), channelNr,
                             [](const TDefaultChannelRow &row, int nr) { return row.Number < nr; });
  // The search gives a position even for absent numbers, so the number is compared again. Asking
  // for 53 lands on row 54 and gives null; -1 lands on row 0 and gives null; 200 lands on the end,
  // which is tested first because it must not be dereferenced. Asking for 54 returns its row.
  return it != rows.end() && it->Number == channelNr ? &*it : nullptr;
}
