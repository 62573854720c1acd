// Identities of the 43 evaluations and the constructors that set them.
#include "Evaluations.h"

namespace
{

// Number, name, author, symbol, output channel, soil parameter, needs it, required evaluation.
const TEvalCatalogueEntry kCatalogue[] = {
    {1, "Relative density", "Lancelotta (1993)", "ID", 31, -1, false, -1},
    {2, "Lateral earth pressure", "Kulhawy, Mayne (1990)", "Ko", 32, -1, false, -1},
    {3, "Lateral earth pressure", "Mayne (1992)", "Ko", 33, -1, false, -1},
    {4, "Undrained shear strength", "Zedoz.I, Razaze.A", "Su(qc)", 34, 0, true, -1},
    {5, "Constrained modulus", "Devez, Christophersen (1983)", "Mo", 35, -1, false, -1},
    {6, "Relative density", "Jamiolkowski M. (1985)", "ID", 36, -1, false, -1},
    {7, "Constrained modulus", "Kulhawy, Mayne (1990)", "M", 37, -1, false, -1},
    {8, "SPT Energy Ratio N60", "Robertson et al, 1986", "N60", 38, -1, false, -1},
    {9, "Effective friction angle", "Robertson, Campanella, 1983", "Φ'", 39, -1, false, -1},
    {10, "Undrained shear strength", "Larsson, SGI 15E", "Su(qt, WL)", 40, 1, true, -1},
    {11, "OCR based on qt", "Mayne, 1991", "OCR(qt)", 41, 2, true, -1},
    {12, "OCR based on WL", "Larsson, SGI 15E", "OCR(WL)", 42, 1, true, -1},
    {13, "OCR based on PPD", "Sully, 1988", "OCR(PPD)", 43, -1, false, -1},
    {14, "Preconsolidation press. (WL)", "Larsson, SGI 15E", "σ'c", 44, -1, false, -1},
    {15, "Preconsolidation press. (PPD)", "Sully, 1988", "σ'c(PPD)", 45, -1, false, -1},
    {16, "Deformation module Es", "Coefficients per soil group supplied by a contributing engineer", "Ec(qc)",
     46, -1, false, -1},
    {17, "Relative density", "Devez & Christofferson (1983)", "ID", 47, -1, false, -1},
    {18, "Coefficient of Permeability min", "Devez, Robertson & Powell (1997)", "Log(k-min)", 48, -1, false,
     -1},
    {19, "Coefficient of Permeability max.", "Devez, Robertson & Powell (1997)", "Log(k-max)", 49, -1, false,
     -1},
    {20, "Young’s  modulus", "Elasticity theory", "Eo", 51, 3, true, -1},
    {21, "Initial shear modulus", "Elasticity theory", "Go", 52, -1, false, -1},
    {22, "Correction factor Kc", "Robertson and Wride (1998)", "Kc", 100, -1, false, -1},
    {23, "Equivalent clean sand value (Qtn,cs) for silty sands", "Robertson and Wride (1998)", "Qtn,cs", 101,
     -1, false, 22},
    {24, "Estimating in-situ state parameter in sandy soils", "Robertson, P.K., (2009)", "Ψ", 102, -1, false,
     23},
    {25, "Estimating friction angle in sandy soils", "Robertson, P.K., (2009)", "Φ", 103, 4, false, 24},
    {26, "Effective friction angle in sands", "Kulhawy, F.H., Mayne, P.H., (1990)", "Φ'", 104, -1, false, -1},
    {27, "Drained Young’s Modulus for Young Uncemented Silica Sands", "Robertson, P.K., (2009)", "E", 105, -1,
     false, -1},
    {28, "S-wave velocity Vs [m/s]", "Baldi et al. (1989)", "Vs", 106, -1, false, -1},
    {29, "S-wave velocity Vs [m/s]", "Mayne & Rix, (1995)", "Vs", 107, -1, false, -1},
    {30, "S-wave velocity Vs [m/s]", "Hegazy & Mayne, 1995", "Vs", 108, -1, false, -1},
    {31, "S-wave velocity Vs [m/s]", "Mayne, 2006", "Vs", 109, -1, false, -1},
    {32, "Total unit weight", "Mayne, 2006", "γT", 110, -1, false, -1},
    {33, "Dry unit weight", "Mayne, 2006", "γDRY", 111, -1, false, -1},
    {34, "Effective internal friction angle [°]", "Kulhawy & Mayne (1990)", "φ'", 112, -1, false, -1},
    {35, "Relative density ID [%]", "Jamiolkowski, et al. (2001)", "ID", 113, -1, false, -1},
    {36, "Oedometric constrained modulus M0", "Elasticity theory", "Mo", 114, -1, false, -1},
    {37, "Poisson's ratio", "Elasticity theory", "ν", 115, -1, false, -1},
    {38, "Liquidity index IL", "Zuririruri J., Dodovezode M., Zuvizozu Z.,Dodovezode W", "IL", 116, -1, false,
     -1},
    {39, "Relative density", "PN-B-04452", "ID", 117, -1, false, -1},
    {40, "Effective friction angle", "Eurocode 7", "Φ'", 118, -1, false, -1},
    {41, "Evaluation of CPTU Nkt cone factor for undrained strength of clays", "Mayne, P.W., Vadurov, J.",
     "Nkt", 119, -1, false, -1},
    {42, "Piezocone evaluation of undrained strength in soft to firm offshore clays",
     "Mayne, P.W., Vadurov, J., Raruredav, D.", "Nkt", 120, -1, false, -1},
    {43, "Effective internal friction angle Φ' in sands in function of Bq", "Mayne, P.W., Campanella, R.G.",
     "Φ'", 121, -1, false, -1},
};

} // namespace

// Finds a row by position, not by searching, so the rows must stay in number order without gaps:
// number 4 reads kCatalogue[3], whose output channel is 34. The row is static data, so the pointer
// stays good and must not be deleted. Numbers outside 1..43 give null.
const TEvalCatalogueEntry *EvalCatalogueEntry(int number)
{
  return number >= 1 && number <= 43 ? &kCatalogue[number - 1] : nullptr;
}

// Copies the catalogue row into the evaluation; the constructors here call it with their own
// number. The number must be within 1..43, because the row is dereferenced without a test.
void TEval::SetIdentity(int number)
{
  const TEvalCatalogueEntry &e = *EvalCatalogueEntry(number);
  // The base DoCalculate reads this field to decide whether to refresh an attached depth
  // parameter.
  FNeedParameter = e.NeedParameter;
  // GetParameter puts this in place of an id of -1. It is itself -1 for rows without a soil
  // parameter, and evaluation 4 has the valid id 0, so test against -1 and not for zero.
  Parameter = e.Parameter;
  // Channels cannot be worked out from the number: evaluation 19 writes 49, 20 writes 51 and 22
  // writes 100.
  Channel = e.Channel;
  // Each evaluation starts by taking its parameter from the soil layer; depth mode has to be
  // chosen afterwards.
  ParameterMode = epSoil;
  // The texts hold Greek letters and typographic quotes, so they must be read as UTF-8; Latin-1
  // would garble them.
  EvalName = QString::fromUtf8(e.EvalName);
  AuthorName = QString::fromUtf8(e.AuthorName);
  Symbol = QString::fromUtf8(e.Symbol);
  Number = e.Number;
  // -1 means none. Requirements can chain: 25 needs 24, which needs 23, which needs 22, so they
  // have to be calculated in the order 22, 23, 24, 25.
  FRequiredEvalNumber = e.RequiredEvalNumber;
}

// Pastes the number into the class name and passes the same number to SetIdentity, so the two
// cannot drift apart.
#define SUITE_EVAL_CONSTRUCTOR(N)                                                                            \
  TEval##N::TEval##N()                                                                                       \
  {                                                                                                          \
    SetIdentity(N);                                                                                          \
  }

// Expands to TEval1::TEval1() with SetIdentity(1) as its body. Numbers 3, 4, 16, 18, 19 and 38 are
// missing from this list because their constructors are written out below; adding one here would
// define it twice.
SUITE_EVAL_CONSTRUCTOR(1)
SUITE_EVAL_CONSTRUCTOR(2)
SUITE_EVAL_CONSTRUCTOR(5)
SUITE_EVAL_CONSTRUCTOR(6)
SUITE_EVAL_CONSTRUCTOR(7)
SUITE_EVAL_CONSTRUCTOR(8)
SUITE_EVAL_CONSTRUCTOR(9)
SUITE_EVAL_CONSTRUCTOR(10)
SUITE_EVAL_CONSTRUCTOR(11)
SUITE_EVAL_CONSTRUCTOR(12)
SUITE_EVAL_CONSTRUCTOR(13)
SUITE_EVAL_CONSTRUCTOR(14)
SUITE_EVAL_CONSTRUCTOR(15)
SUITE_EVAL_CONSTRUCTOR(17)
SUITE_EVAL_CONSTRUCTOR(20)
SUITE_EVAL_CONSTRUCTOR(21)
SUITE_EVAL_CONSTRUCTOR(22)
SUITE_EVAL_CONSTRUCTOR(23)
SUITE_EVAL_CONSTRUCTOR(24)
SUITE_EVAL_CONSTRUCTOR(25)
SUITE_EVAL_CONSTRUCTOR(26)
SUITE_EVAL_CONSTRUCTOR(27)
SUITE_EVAL_CONSTRUCTOR(28)
SUITE_EVAL_CONSTRUCTOR(29)
SUITE_EVAL_CONSTRUCTOR(30)
SUITE_EVAL_CONSTRUCTOR(31)
SUITE_EVAL_CONSTRUCTOR(32)
SUITE_EVAL_CONSTRUCTOR(33)
SUITE_EVAL_CONSTRUCTOR(34)
SUITE_EVAL_CONSTRUCTOR(35)
SUITE_EVAL_CONSTRUCTOR(36)
SUITE_EVAL_CONSTRUCTOR(37)
SUITE_EVAL_CONSTRUCTOR(39)
SUITE_EVAL_CONSTRUCTOR(40)
SUITE_EVAL_CONSTRUCTOR(41)
SUITE_EVAL_CONSTRUCTOR(42)
SUITE_EVAL_CONSTRUCTOR(43)

#undef SUITE_EVAL_CONSTRUCTOR

TEval3::TEval3()
{
  SetIdentity(3);
}

TEval4::TEval4()
{
  // The row gives parameter 0 and sets the need for it, although RequiredEvalNumber and
  // NeedParameter are answered by overrides from the cone-factor source.
  SetIdentity(4);
}

TEval16::TEval16()
{
  SetIdentity(16);
  Parameters.resize(GroupCount);
  // Leaves ten groups with 13 zero coefficients in all: three for group 2, two for group 5 and one
  // for each other. SaveToXML and AcceptCoefficients index all ten without checking the size, so
  // this must happen in the constructor. No group has soils yet, so Modulus gives NaN for each
  // zone.
  ResetParameters();
}

TEval18::TEval18()
{
  SetIdentity(18);
  // 13 entries here and 10 in the next table, the same lengths as in evaluation 19.
  Table1986 = {9999, -8.52, -8, -10, -9, -8, -7, -6, -5, -4, -3, -9, -8};
  Table1990 = {9999, -8.52, -8, -10, -8.52, -7, -5, -3, -8, -9};
}

TEval19::TEval19()
{
  SetIdentity(19);
  // The catalogue calls 18 the minimum and 19 the maximum. After the equal first entries, each
  // value here and in the next table is above the one at the same position in evaluation 18, for
  // example -7.52 against -8.52. Keep that relation when changing either pair.
  Table1986 = {9999, -7.52, -6, -9, -8, -7, -6, -5, -4, -3, 0, -7, -6};
  Table1990 = {9999, -7.52, -6, -9, -7, -5, -3, 0, -6, -7};
}

TEval38::TEval38()
{
  // The per-layer settings are not built here, since they need a soil column; DoCalculate creates
  // them on its first run with one.
  SetIdentity(38);
}

// Turns a number into a new evaluation owned by the caller. A further evaluation needs a catalogue
// row, a wider range in EvalCatalogueEntry, a constructor and a case here.
std::unique_ptr<TEval> CreateEval(int number)
{
  // Each case names its class because make_unique needs the type at compile time; the number alone
  // cannot select it.
  switch (number) {
  // clang-format off
  case 1: return std::make_unique<TEval1>();
  case 2: return std::make_unique<TEval2>();
  case 3: return std::make_unique<TEval3>();
  case 4: return std::make_unique<TEval4>();
  case 5: return std::make_unique<TEval5>();
  case 6: return std::make_unique<TEval6>();
  case 7: return std::make_unique<TEval7>();
  case 8: return std::make_unique<TEval8>();
  case 9: return std::make_unique<TEval9>();
  case 10: return std::make_unique<TEval10>();
  case 11: return std::make_unique<TEval11>();
  case 12: return std::make_unique<TEval12>();
  case 13: return std::make_unique<TEval13>();
  case 14: return std::make_unique<TEval14>();
  case 15: return std::make_unique<TEval15>();
  // Comes with zero coefficients and no soils; LoadFromXML can fill both, AcceptCoefficients only
  // the coefficients.
  case 16: return std::make_unique<TEval16>();
  case 17: return std::make_unique<TEval17>();
  case 18: return std::make_unique<TEval18>();
  case 19: return std::make_unique<TEval19>();
  case 20: return std::make_unique<TEval20>();
  case 21: return std::make_unique<TEval21>();
  case 22: return std::make_unique<TEval22>();
  case 23: return std::make_unique<TEval23>();
  case 24: return std::make_unique<TEval24>();
  case 25: return std::make_unique<TEval25>();
  case 26: return std::make_unique<TEval26>();
  case 27: return std::make_unique<TEval27>();
  case 28: return std::make_unique<TEval28>();
  case 29: return std::make_unique<TEval29>();
  case 30: return std::make_unique<TEval30>();
  case 31: return std::make_unique<TEval31>();
  case 32: return std::make_unique<TEval32>();
  case 33: return std::make_unique<TEval33>();
  case 34: return std::make_unique<TEval34>();
  case 35: return std::make_unique<TEval35>();
  case 36: return std::make_unique<TEval36>();
  case 37: return std::make_unique<TEval37>();
  case 38: return std::make_unique<TEval38>();
  case 39: return std::make_unique<TEval39>();
  case 40: return std::make_unique<TEval40>();
  case 41: return std::make_unique<TEval41>();
  case 42: return std::make_unique<TEval42>();
  case 43: return std::make_unique<TEval43>();
  // Test for null before passing the result to TListaOcen::Add, which stores what it is given,
  // while GetByEvalNumber and FillNameList dereference the stored entries.
  default: return nullptr;
    // clang-format on
  }
}
