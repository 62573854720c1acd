/*
 * Translates outdated hatch-picture file names into current ones through an ordered list of name
 * pairs. A fixed table supplies the default pairs, which are copied into the list when it is
 * constructed with defaults. A look-up walks the list from the front and stops at the first
 * matching old name, so the order of the pairs decides between duplicates. One shared list, filled
 * on first use, serves callers that need no list of their own.
 */
#include "BMPConversion.h"

#include "Text8Bit.h"

namespace
{
// Plain UTF-16 literals, each ended by a zero, as fromUtf16 expects; the Polish letter in one of
// the names thus arrives unchanged.
struct Pair {
  const char16_t *oldName;
  const char16_t *newName;
};

// Names as the older configurations and chart versions wrote them (blanks, case and missing
// extensions included).
const Pair kDefaultPairs[] = {
    {u"Boulders.bmp", u"Boulders3.bmp"},
    {u"Chalk marly.bmp", u"Chalk2.bmp"},
    {u"Chalk nodular.bmp", u"Chalk2.bmp"},
    {u"Chalk.bmp", u"Chalk2.bmp"},
    {u"Clay sandy 1.bmp", u"ClaySiltyUSCS1.bmp"},
    {u"Clay sandy 2.bmp", u"ClaySandy1.bmp"},
    {u"Clay sandy silty 2.bmp", u"ClaySiltySandy3.bmp"},
    {u"Clay sandy silty 3.bmp", u"ClaySiltySandy3.bmp"},
    {u"Clay sandy silty.bmp", u"ClaySiltySandy3.bmp"},
    {u"Clay sandy.bmp", u"ClaySandy1.bmp"},
    {u"Clay silty 2.bmp", u"ClaySilty5.bmp"},
    {u"Clay silty.bmp", u"ClaySilty5.bmp"},
    {u"ClayOrganicOHUSCS.bmp", u"OrganicClayOHUSCS.bmp"},
    {u"Clays inorganic fat.bmp", u"ClayCHUSCS1.bmp"},
    {u"Clays organic 1.bmp", u"ClayOrganicUSCS1.bmp"},
    {u"Clays organic.bmp", u"ClayCLUSCS2.bmp"},
    {u"CLaySilty3a.bmp", u"CLaySilty3.bmp"},
    {u"coal 2.bmp", u"Coal2.bmp"},
    {u"coal clayey.bmp", u"Coal.bmp"},
    {u"Cobbles calcareous.BMP", u"SandyLimestone.bmp"},
    {u"cobbles.bmp", u"Cobbles3"},
    {u"glina zwałowa.bmp", u"SandSiltyClayey1.bmp"},
    {u"Gravel .bmp", u"Gravel4 .bmp"},
    {u"Gravel clayey.bmp", u"GravelLoamy1.bmp"},
    {u"Gravel poorly graded.bmp", u"Gravel3.bmp"},
    {u"Gravel Sand mixture.bmp", u"SandGravely2.bmp"},
    {u"Gravel silty.bmp", u"SandSilty3.bmp"},
    {u"Gravel well graded.bmp", u"Gravel4.bmp"},
    {u"gythia.bmp", u"Peat4"},
    {u"Gythia2.bmp", u"Peat4"},
    {u"Hummus.bmp", u"Humus1.bmp"},
    {u"marl.bmp", u"Mudstone1.bmp"},
    {u"Massive Gravel with Cobbles.bmp", u"RockRubble2.bmp"},
    {u"Mud1_a.bmp", u"Mud1.bmp"},
    {u"mudstone.bmp", u"Mudstone1.bmp"},
    {u"mulki.bmp", u"Mud1.bmp"},
    {u"organic silt.bmp", u"ClayOrganic1.bmp"},
    {u"Organic soil.bmp", u"Organic.bmp"},
    {u"Peat.bmp", u"Peat5.bmp"},
    {u"Ply clay.bmp", u"Clay4.bmp"},
    {u"s32.bmp", u"SandSilty2.bmp"},
    {u"s321.bmp", u"ClaySilty1.bmp"},
    {u"s323.bmp", u"ClaySilty.bmp"},
    {u"s324.bmp", u"ClaySilty.bmp"},
    {u"s325.bmp", u"SandSilty2.bmp"},
    {u"s326.bmp", u"ClaySilty.bmp"},
    {u"s326a.bmp", u"ClaySilty.bmp"},
    {u"s327.bmp", u"SandSiltyClayey4.bmp"},
    {u"s328.bmp", u"SandSilty1.bmp"},
    {u"s330.bmp", u"SandSilty1.bmp"},
    {u"s331.bmp", u"SandSilty1.bmp"},
    {u"s34910.bmp", u"SandSilty1.bmp"},
    {u"s51.bmp", u"Clay2.bmp"},
    {u"s53.bmp", u"Clay2.bmp"},
    {u"Sand clayey.bmp", u"ClaySandy1.bmp"},
    {u"Sand mixture.bmp", u"GravelSandy1.bmp"},
    {u"Sand silty.bmp", u"SandSilty1.bmp"},
    {u"Sand to clayey sand.bmp", u"ClaySandy1.bmp"},
    {u"Sand.bmp", u"SandPG.bmp"},
    {u"Sand1.bmp", u"SandPG.bmp"},
    {u"Sands clayey.bmp", u"ClaySandy2.bmp"},
    {u"Sands poorly-graded.bmp", u"SandPG.bmp"},
    {u"Sands silty.bmp", u"SandSilty1.bmp"},
    {u"Sands well-graded.bmp", u"SandWG.bmp"},
    {u"Silt.bmp", u"Silt1.bmp"},
    {u"Silts inorganic.bmp", u"Silts.bmp"},
    {u"Silts organic.bmp", u"SiltOrganicUSCS.bmp"},
    {u"Silts.bmp", u"SiltMLUSCS2.bmp"},
    {u"Stones.bmp", u"Cobbles2.bmp"},
    {u"empty.bmp", u"Cross1.bmp"},
};
} // namespace

TBMPConversionList::TBMPConversionList(bool createDefault)
{
  if (createDefault)
    CreateConversionList();
}

// An index below 0 or past the end gives null. The list keeps ownership of the pair.
const TBMPConversion *TBMPConversionList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// Existing pairs are not cleared first, so a second call doubles Count() but leaves the look-up
// results as they were.
void TBMPConversionList::CreateConversionList()
{
  for (const Pair &pair : kDefaultPairs)
    Append(QString::fromUtf16(pair.oldName), QString::fromUtf16(pair.newName));
}

// Duplicates are not checked: a pair whose old name is already listed is stored but never found by
// GetNewName.
TBMPConversion *TBMPConversionList::Append(const QString &oldName, const QString &newName)
{
  m_items.push_back(std::make_unique<TBMPConversion>(oldName, newName));
  // The pair lives in its own allocation, so this pointer stays valid when the vector grows.
  return m_items.back().get();
}

// "Silts inorganic.bmp" gives "Silts.bmp", although that name is itself an old name with a pair of
// its own. The new name is returned exactly as stored, so "cobbles.bmp" gives "Cobbles3" without
// an extension.
QString TBMPConversionList::GetNewName(const QString &oldName) const
{
  for (const auto &item : m_items)
    // ASCII letters only: "glina zwałowa.bmp" keeps its Polish letter as written.
    if (text8::sameTextAscii(item->OldName, oldName))
      return item->NewName;
  return QString();
}

TBMPConversionList &BMPConversionList()
{
  // Built on the first call and only once, even if threads arrive together. Later changes through
  // the returned reference are seen by every caller and are not locked here.
  static TBMPConversionList list(true);
  return list;
}
