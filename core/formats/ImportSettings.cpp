/*
 * Fills what a newly read test leaves open from the global import options and, where allowed, from
 * the user. ApplyImportSettings either settles the test silently, or applies the fixed options
 * first and notes whether a question remains. If one does, the installed dialog or the
 * step-by-step questions get the test, and the latter look at it again to find what is still open.
 * ShowChannelConverter works apart from this on a list of imported channels and gathers the user's
 * choices before it changes an entry.
 */
#include "ImportSettings.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{

// The questions of the import settings one after another, for programs without the dialog.
bool askStepByStep(TDaneSondowania &t)
{
  // Answers go into the test as they come, so a cancel at a later question returns false with the
  // earlier answers already stored.
  ui::UserInteraction &user = ui::current();
  if (t.UnitWeightMode == 0) {
    const QStringList items{QStringLiteral("Read from file"), QStringLiteral("Use Robertson 86"),
                            QStringLiteral("Use Robertson, Cabal 2010")};
    // The list opens on reading from the file when the test has parameter 65, otherwise on the
    // item of the program's method: method 3 is item 2, other methods item 1.
    const int current = t.ParamExists(65) ? 0 : (UnitWeightOptions.Method == 3 ? 2 : 1);
    const int choice = user.chooseItem(QStringLiteral("Unit weight:"), items, current);
    if (choice < 0)
      return false;
    // Mode 0 means undecided, so the modes start at 1: picking item 2 stores mode 3.
    t.UnitWeightMode = (unsigned char)(choice + 1);
  }
  if (!t.ParamExists(3) && U2Options.AlwaysSelect) {
    const QStringList items{QStringLiteral("Don't add u2"), QStringLiteral("u2 = 0"),
                            QStringLiteral("u2 = uh")};
    // Item 0 adds no u2 and the items after it are the modes shifted by one: with Add set and
    // Method 1 the list opens on item 2, and picking item 2 stores mode 1 again.
    const int choice =
        user.chooseItem(QStringLiteral("u2 settings:"), items, U2Options.Add ? 1 + U2Options.Method : 0);
    if (choice < 0)
      return false;
    t.Add_U2 = choice > 0;
    t.Add_U2_Mode = choice > 0 ? choice - 1 : 0;
  }
  if (FirstLayerDensityWanted(t) && FirstLayerOptions.AlwaysEnter) {
    THeaderField *density = t.HEADER_FIRST_LAYER_DENSITY();
    QString value = numtext::formatFloat(FirstLayerOptions.Value);
    double v = 0;
    // Asks again until the text is a number above 0; a cancel is the other way out.
    do {
      if (!user.inputText(QStringLiteral("First layer density:"), QStringLiteral("First layer density:"),
                          value))
        return false;
    } while (!numtext::tryParseFloat(value, v) || v <= 0);
    density->SetFloatValue(v);
  }
  if (t.OffShore.IsUnknown() || (t.OffShore.IsTrue() && t.OffShoreSettings.SeabedTestMode == 255)) {
    const QStringList items{QStringLiteral("Offshore"), QStringLiteral("On land")};
    const int choice = user.chooseItem(QStringLiteral("Test location:"), items, t.OffShore.IsTrue() ? 0 : 1);
    if (choice < 0)
      return false;
    t.OffShore = choice == 0;
    if (choice == 0) {
      THeaderField *water = t.HEADER_WATER_DEPTH();
      QString value = water ? numtext::formatFloat(water->FloatValue()) : QString();
      double v = 0;
      do {
        if (!user.inputText(QStringLiteral("Offshore options:"), QStringLiteral("Water depth:"), value))
          return false;
      } while (!numtext::tryParseFloat(value, v) || v <= 0);
      if (water) {
        water->SetFloatValue(v);
        water->ReadOnlyField = true;
      }
      // An offshore test has its ground water level blanked with NaN once the water depth is
      // accepted.
      if (THeaderField *level = t.HEADER_GROUND_WATER_LEVEL())
        level->SetNativeValue(std::nan(""));
    }
  }
  if (NegativeValueOptions.AlwaysSelect && HasNegativeQcOrFs(t)) {
    // A refusal here just leaves the reset off; unlike the questions above, it does not cancel the
    // import.
    t.ResetLessThanZero_qc = ui::confirm(QStringLiteral("Set zero for negative values: qc?"));
    t.ResetLessThanZero_fs = ui::confirm(QStringLiteral("Set zero for negative values: fs?"));
  }
  return true;
}

} // namespace

bool FirstLayerDensityWanted(const TDaneSondowania &t)
{
  const THeaderField *pre = t.HEADER_PREEXCAVATED_DEPTH();
  const THeaderField *density = t.HEADER_FIRST_LAYER_DENSITY();
  // Written as a negated comparison so that a NaN depth, which fails every comparison, also counts
  // as no pre-excavation.
  if (!pre || !density || !(pre->NativeValue() > 0))
    return false;
  const double d = density->NativeValue();
  return std::isnan(d) || d <= 0;
}

bool HasNegativeQcOrFs(const TDaneSondowania &t)
{
  // Channels 1 and 2 are qc and fs. A missing channel is passed over, and NaN readings do not
  // count as negative.
  for (int channel : {1, 2})
    if (const TKanal *c = t.GetChannel(channel))
      for (double v : c->Values())
        if (v < 0)
          return true;
  return false;
}

std::function<bool(TDaneSondowania &)> &ImportSettingsDialog()
{
  // The one shared slot, empty until a program assigns its dialog through the returned reference.
  static std::function<bool(TDaneSondowania &)> dialog;
  return dialog;
}

bool ApplyImportSettings(TDaneSondowania &Test, bool Silent)
{
  // The silent path fills gaps from the options and cannot fail. It leaves the negative value
  // resets of the test as they are.
  if (Silent) {
    if (Test.UnitWeightMode == 0)
      Test.UnitWeightMode = (unsigned char)UnitWeightOptions.Method;
    if (FirstLayerDensityWanted(Test))
      Test.HEADER_FIRST_LAYER_DENSITY()->SetFloatValue(FirstLayerOptions.Value);
    if (!Test.ParamExists(3)) {
      Test.Add_U2 = U2Options.Add;
      Test.Add_U2_Mode = U2Options.Method;
    }
    if (Test.OffShore.IsTrue()) {
      Test.OffShoreSettings.Assign(&OffShoreSettings);
      if (Test.OffShoreSettings.SeabedTestMode == 255) // -1 in the byte
        Test.OffShoreSettings.SeabedTestMode = 0;
    } else if (Test.OffShore.IsUnknown()) {
      Test.OffShore = tbFalse;
    }
    return true;
  }

  // Each option either settles its gap now or sets this flag, so by the time a question appears
  // the gaps with a fixed answer are closed.
  bool ask = false;
  if (UnitWeightOptions.AlwaysAsk)
    ask = Test.UnitWeightMode == 0;
  else if (Test.UnitWeightMode == 0)
    Test.UnitWeightMode = (unsigned char)UnitWeightOptions.Method;
  if (!Test.ParamExists(3)) {
    if (U2Options.AlwaysSelect)
      ask = true;
    else {
      Test.Add_U2 = U2Options.Add;
      Test.Add_U2_Mode = U2Options.Method;
    }
  }
  if (FirstLayerDensityWanted(Test)) {
    if (FirstLayerOptions.AlwaysEnter)
      ask = true;
    else
      Test.HEADER_FIRST_LAYER_DENSITY()->SetFloatValue(FirstLayerOptions.Value);
  }
  // This comes before the seabed check below, which concerns offshore tests and so must see the
  // settled state.
  if (Test.OffShore.IsUnknown() && UnknownOffShoreSettings == 1)
    Test.OffShore = tbFalse;
  if (Test.OffShore.IsTrue() && Test.OffShoreSettings.SeabedTestMode == 255)
    ask = true;
  if (NegativeValueOptions.AlwaysSelect && HasNegativeQcOrFs(Test))
    ask = true;
  if (!ask)
    return true;
  // The dialog is a window: readers on worker threads ask through the user-interaction layer.
  if (ImportSettingsDialog() && readers::OnApplicationThread())
    return ImportSettingsDialog()(Test);
  return askStepByStep(Test);
}

bool ShowChannelConverter(TImportedChannelList &ImportedChannels)
{
  TDaneSondowania probe;
  const TCPTChannelList *channels = readers::ProgramChannelList(probe);
  // The captions and destinations run in parallel, with "Don't import" and its null pointer at
  // index 0, so the index the user picks serves both lists.
  QStringList captions{QStringLiteral("Don't import")};
  std::vector<const TCPTChannelSettings *> destinations{nullptr};
  for (int i = 1; channels && i < channels->Count(); ++i) {
    const TCPTChannelSettings *c = channels->Get(i);
    if (!c || c->SystemChannel)
      continue;
    captions.append(
        QStringLiteral("%1 (%2) [%3]").arg(c->Name, c->Shortcut, channels->GetUnitName(c->Number, udShort)));
    // Appended together with the caption; a skipped system channel must be missing from both lists
    // or the picks would shift.
    destinations.push_back(c);
  }
  struct Choice {
    TImportedChannel *channel;
    const TCPTChannelSettings *destination;
    bool overwrite;
  };
  // Choices wait here until the last question is answered, so a cancel leaves the imported list
  // untouched.
  std::vector<Choice> choices;
  for (int i = 0; i < ImportedChannels.Count(); ++i) {
    TImportedChannel *channel = ImportedChannels.Get(i);
    if (channel->DestinationChannel >= 0)
      continue;
    // The three texts go through one arg call, so a "%3" inside a channel's name is not taken for
    // a placeholder.
    const QString source = QStringLiteral("%1, %2, %3 [%4]")
                               .arg(channel->SourceChannel())
                               .arg(channel->Name, channel->Shortcut, channel->FileUnitName());
    const int pick = ui::current().chooseItem(QStringLiteral("Convert channels: ") + source, captions, 0);
    if (pick < 0)
      return false;
    const TCPTChannelSettings *destination =
        pick < int(destinations.size()) ? destinations[size_t(pick)] : nullptr;
    // A defined channel keeps its settings unless the user says otherwise.
    bool overwrite = destination && !destination->Defined;
    if (destination && destination->Defined)
      overwrite = ui::ask(QStringLiteral("Keep the settings of channel %1?").arg(destination->Name),
                          ui::Yes | ui::No) == ui::No;
    choices.push_back({channel, destination, overwrite});
  }
  // A channel the user declined is marked as skipped and keeps its negative destination number.
  for (const Choice &c : choices) {
    if (c.destination) {
      c.channel->SkipImport = false;
      c.channel->DestinationChannel = c.destination->Number;
      c.channel->OverwriteDestinationSettings = c.overwrite;
    } else {
      c.channel->SkipImport = true;
    }
  }
  return true;
}
