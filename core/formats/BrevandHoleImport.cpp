/*
 * Brings the soil layers and chosen header values of a Brevand hole file into a test. SetFileName
 * reads the file into a separate TBrevandHole and pairs its header fields with the test's; the
 * caller can then tick rows, and Execute compares the two levels, asks its questions and only then
 * changes the test. The layers are stored as the classification numbered 99, replacing an earlier
 * one. Differing levels are evened out in one of two ways: the layers are moved when the hole
 * starts lower, and the test gets predrilling when the hole starts higher.
 */
#include "BrevandHoleImport.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "NumberText.h"
#include "SoilBarFiles.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFile>

#include <cmath>

namespace
{
constexpr int HoleMethod = 99;

double nativeOf(const THeaderField *field)
{
  return field ? field->NativeValue() : NAN;
}

// A density of 0 counts as not given, so Execute asks for it just as for a missing one.
bool missingOrZero(double v)
{
  return std::isnan(v) || v == 0;
}

void forEachField(const TTestHeader &header, const std::function<void(THeaderField *)> &visit)
{
  for (int g = 0; g < header.Count(); ++g)
    if (const THeaderFields *group = header.Get(g))
      for (int i = 0; i < group->Count(); ++i)
        visit(group->Get(i));
}
} // namespace

TBrevandHole::TBrevandHole() : ProjectHeader(nullptr, nullptr, nullptr), HoleHeader(nullptr, nullptr, nullptr)
{
  SoilBar.MethodID = HoleMethod;
}

QString TBrevandHeaderRow::Description() const
{
  return TestField ? TestField->DisplayName() : QString();
}

QString TBrevandHeaderRow::Unit() const
{
  return TestField ? TestField->UnitShortcut() : QString();
}

QString TBrevandHeaderRow::HoleValue() const
{
  return HoleField ? HoleField->AsString() : QString();
}

QString TBrevandHeaderRow::TestValue() const
{
  return TestField ? TestField->AsString() : QString();
}

TBrevandHoleImport::TBrevandHoleImport(TDaneSondowania *test)
    : m_test(test), m_hole(std::make_unique<TBrevandHole>())
{
}

TBrevandHoleImport::~TBrevandHoleImport() = default;

bool TBrevandHoleImport::SetFileName(const QString &fileName, QString *message)
{
  m_fileName = fileName;
  m_hole = std::make_unique<TBrevandHole>();
  // The rows hold pointers into m_hole's headers, so they must be empty whenever m_hole is
  // replaced. A failure can replace it again because fillRows runs last.
  m_rows.clear();
  auto fail = [&] {
    if (message)
      *message = QStringLiteral("Cannot read the hole file %1").arg(fileName);
    m_hole = std::make_unique<TBrevandHole>();
    return false;
  };
  if (!ImportSoilBarFromBrevand(m_hole->SoilBar, fileName))
    return fail();
  xml::Document document;
  if (!document.loadFromFile(fileName) || !document.root())
    return fail();
  if (const xml::Element *header = document.root()->findChild(u"Header")) {
    m_hole->ProjectHeader.LoadFromXML(header->findChild(u"Project"));
    m_hole->HoleHeader.LoadFromXML(header->findChild(u"Hole"));
  }
  fillRows();
  return true;
}

// A field makes a row only if the hole has a value for it and the test has a field with the same
// ID. Rows start unticked.
void TBrevandHoleImport::fillRows()
{
  if (!m_test)
    return;
  auto add = [&](THeaderField *field) {
    if (field->IsEmpty())
      return;
    if (THeaderField *testField = m_test->GetHeaderField(field->ID))
      m_rows.push_back({field, testField, false});
  };
  forEachField(m_hole->ProjectHeader, add);
  forEachField(m_hole->HoleHeader, add);
}

int TBrevandHoleImport::FindHeader(int headerID) const
{
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].HoleField->ID == headerID)
      return int(i);
  return -1;
}

// Ticks are only added here; rows ticked before stay ticked.
void TBrevandHoleImport::SearchEmptyValues()
{
  for (TBrevandHeaderRow &row : m_rows)
    if (row.TestValue().isEmpty() && !row.HoleValue().isEmpty())
      row.Import = true;
}

// The AGS writer puts these three fields out as LOCZ, LOCX and LOCY. Ticking 204 also changes how
// Execute places the hole.
void TBrevandHoleImport::SelectCoordinates()
{
  for (int id : {204, 208, 209})
    if (const int i = FindHeader(id); i >= 0)
      m_rows[size_t(i)].Import = true;
}

bool TBrevandHoleImport::askFirstLayerDensity(double &value)
{
  if (AskFirstLayerDensity)
    return AskFirstLayerDensity(value);
  QString text = numtext::formatFloat(value);
  double parsed = NAN;
  // Asks again until the text is a number above 0; cancelling returns false and leaves value as it
  // was.
  while (ui::current().inputText(QStringLiteral("First layer density"),
                                 QStringLiteral("Enter first layer denvisty value:"), text)) {
    if (numtext::tryParseFloat(text, parsed) && parsed > 0) {
      value = parsed;
      return true;
    }
  }
  return false;
}

void TBrevandHoleImport::setPredrilling(double value)
{
  if (SetPredrilling) {
    SetPredrilling(*m_test, value);
    return;
  }
  THeaderField *field = m_test->GetHeaderField(104);
  const double before = nativeOf(field);
  // Depths move by the change in predrilling, a missing old value counting as 0: going from 0.5 to
  // 2.0 takes a reading at 3.0 to 4.5. The old value must be read before the field is set.
  const double shift = value - (std::isnan(before) ? 0.0 : before);
  if (field)
    field->SetNativeValue(value);
  TKanal *depth = m_test->Glebokosc();
  for (int i = 0; i < depth->Count(); ++i)
    depth->SetValue(i, depth->Get(i) + shift);
}

bool TBrevandHoleImport::Execute()
{
  if (!m_test)
    return false;
  const TSoilBar &holeBar = m_hole->SoilBar;
  if (holeBar.Count() == 0) {
    ui::showError(QStringLiteral("Cannot import hole without layers"));
    return false;
  }
  double zT = nativeOf(m_test->GetHeaderField(204));
  const double zH = nativeOf(m_hole->HoleHeader.GetField(204));
  // A ticked level row will give the test the hole's level, so both count as equal and neither a
  // shift nor predrilling results.
  if (const int zRow = FindHeader(204); zRow >= 0 && m_rows[size_t(zRow)].Import)
    zT = zH;

  // Questions first: nothing of the test changes until every answer is in.
  double layerShift = 0, predrilling = NAN, density = NAN;
  // Asks when exactly one level is known. With both unknown there is nothing to compare, and the
  // layers keep their depths.
  if (std::isnan(zT) != std::isnan(zH)) {
    if (ui::ask(QStringLiteral("Cannot determine the location of the CPT test relative to the Brevand hole") +
                    QStringLiteral("\n\r") +
                    QStringLiteral("Hole will be placed on the same depth level as cpt test"),
                ui::Ok | ui::Cancel, ui::MessageKind::Warning) != ui::Ok)
      return false;
  } else if (!std::isnan(zT)) {
    const TKanal *depth = m_test->Glebokosc();
    // Levels fall with depth: a test from 100 with its last reading at 10 ends at 90, so a hole
    // starting at 89 shares nothing with it. Ends that just touch are accepted.
    const double testBottom = depth->Count() > 0 ? zT - depth->Get(depth->Count() - 1) : zT;
    const double holeBottom = zH - holeBar.Get(holeBar.Count() - 1)->Bottom();
    if (holeBottom > zT || testBottom > zH) {
      ui::showError(QStringLiteral("Imported Brevand hole and CPT test don't have any common part"));
      return false;
    }
    // With the test at 100, a hole at 98 gives d = -2 and moves the layers by 2; a hole at 101.5
    // gives d = 1.5, which becomes the predrilling.
    const double d = zH - zT;
    if (d < 0) {
      layerShift = -d;
    } else if (d > 0) {
      double stored = nativeOf(m_test->GetHeaderField(105));
      QString text =
          QStringLiteral("To set correct CPT test and Brevand hole it is neccessary to set CPT test "
                         "predrilling value to %1 [m]")
              .arg(numtext::formatFixed(d, 2));
      if (missingOrZero(stored))
        text += QStringLiteral("\n\r") + QStringLiteral("You have to provide first layer density value");
      ui::showMessage(text);
      if (missingOrZero(stored)) {
        if (!askFirstLayerDensity(stored)) {
          ui::showError(QStringLiteral("First layer density must be provided to continue"));
          return false;
        }
        density = stored;
      }
      predrilling = d;
    }
  }
  if (m_test->SoilBarList.GetByMethodID(HoleMethod, false) &&
      !ui::confirm(QStringLiteral("Do you want to replace existing classification from Brevand?")))
    return false;

  // The one change of the test.
  if (!std::isnan(density))
    if (THeaderField *f = m_test->GetHeaderField(105))
      f->SetNativeValue(density);
  // Comes after the density, so a SetPredrilling callback finds the new density already in the
  // header.
  if (!std::isnan(predrilling))
    setPredrilling(predrilling);
  TSoilBar *target = m_test->SoilBarList.GetByMethodID(HoleMethod, true);
  target->Assign(&holeBar);
  target->MethodID = HoleMethod;
  target->MoveLayersBy(layerShift);
  m_test->SetMethodID(HoleMethod);
  for (const TBrevandHeaderRow &row : m_rows)
    if (row.Import)
      row.TestField->AssignFieldValue(row.HoleField);
  return true;
}

// No rows are ticked on this path, so no header values are copied from the hole; the layers come
// in, with density and predrilling where Execute needs them.
bool ImportHoleFromBrevand(const QString &fileName, TDaneSondowania *test)
{
  if (!test)
    return false;
  if (test->SoilBarList.GetByMethodID(HoleMethod, false) &&
      ui::ask(QStringLiteral(
                  "Your current Brevand profile will be replaced by new one. Do you want to continue?"),
              ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) != ui::Yes)
    return false;
  TBrevandHoleImport import(test);
  QString message;
  if (!import.SetFileName(fileName, &message)) {
    ui::showError(message);
    return false;
  }
  return import.Execute();
}
