/*
 * Checks edited AGS export settings and writes them back to the channel table and the soil code
 * lists. Both functions return false with a message for the user at the first problem. Soil rows
 * are checked before any is stored, while channel rows are stored one at a time, so those before a
 * bad one stay changed.
 */
#include "AGSSettingsEdit.h"

bool SaveAGSChannelRows(TAGSConversionTable &table, const std::vector<TAGSChannelRow> &rows,
                        const std::function<QString(int channel)> &channelName, QString &message)
{
  for (int channel = 0; channel < AGSChannelCount && channel < int(rows.size()); ++channel) {
    TAGSConversionColumn &entry = table[size_t(channel)];
    // Built-in entries keep their names, but still count in the search for duplicates below.
    if (entry.BuiltIn)
      continue;
    const TAGSChannelRow &row = rows[size_t(channel)];
    QString name = row.ColumnName;
    if (row.Export) {
      if (name.trimmed().isEmpty()) {
        message = QStringLiteral("Channel \"%1\" is selected to export but column name is not defined")
                      .arg(channelName(channel));
        return false;
      }
      name = name.toUpper();
      if (!name.startsWith(QLatin1String("STCN_")))
        name.prepend(QStringLiteral("STCN_"));
      // Nine characters are the prefix and four more, so "mychannel" becomes "STCN_MYCH". Names
      // that differ only after that collide in the next check.
      name = name.left(9);
      for (int other = 0; other < AGSChannelCount; ++other)
        if (other != channel && table[size_t(other)].ColumnName == name) {
          message =
              QStringLiteral("Cannot correct column name for channel \"%1\".").arg(channelName(channel));
          return false;
        }
    }
    entry.ColumnName = name;
    entry.ExportChannel = row.Export;
  }
  return true;
}

bool SaveAGSSoilRows(std::vector<TAGSSoilCodes> &codes, int classificationNumber,
                     const QString &classificationName, const std::vector<TAGSSoilRow> &rows,
                     QString &message)
{
  TAGSSoilCodes *entry = nullptr;
  for (TAGSSoilCodes &c : codes)
    if (c.AClassID == classificationNumber)
      entry = &c;
  if (!entry) {
    message = QStringLiteral("Settings for classification %1 not found").arg(classificationName);
    return false;
  }
  for (const TAGSSoilRow &row : rows) {
    if (row.GEOLCode.isEmpty()) {
      message = QStringLiteral("GEOL code for soil \"%1\" is not completed").arg(row.SoilName);
      return false;
    }
    if (row.LEGCode.isEmpty()) {
      message = QStringLiteral("LEG code for soil \"%1\" is not completed").arg(row.SoilName);
      return false;
    }
  }
  // Rows and codes are paired by position; extras on either side are ignored.
  for (size_t i = 0; i < rows.size() && i < entry->ASoilCodes.size(); ++i) {
    entry->ASoilCodes[i].AAGSGEOLCode = rows[i].GEOLCode;
    entry->ASoilCodes[i].AAGSLEGCode = rows[i].LEGCode;
  }
  return true;
}
