#include "PelorFilterDialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace
{

// The dialog takes the last bracketed group of a name filter as its patterns, so a description
// that names its patterns already ("Data (*.aci;*.geo)") keeps its own text in front.
QString nameFilter(const TPelorFilterData &data)
{
  QStringList patterns;
  // "*.*" would pass only names with a dot here; any file is "*".
  for (const QString &ext : data.Ext)
    patterns << (ext == QStringLiteral(".*") ? QStringLiteral("*") : QStringLiteral("*") + ext);
  return data.Name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace

QStringList PelorNameFilters(const TPelorFilters &filters)
{
  QStringList result;
  for (int i = 1; i <= filters.Count(); ++i)
    result << nameFilter(filters.Data(i));
  return result;
}

TPelorFilters CreatePelorFilters(const QFileDialog *dialog)
{
  TPelorFilters filters;
  if (!dialog)
    return filters;
  QStringList text;
  for (const QString &entry : dialog->nameFilters()) {
    const qsizetype open = entry.lastIndexOf(u'(');
    const qsizetype close = entry.lastIndexOf(u')');
    // A filter without a bracket is its own pattern list to the dialog.
    const bool bracketed = open >= 0 && close > open;
    const QString name = bracketed ? entry.left(open).trimmed() : entry;
    QStringList patterns = (bracketed ? entry.mid(open + 1, close - open - 1) : entry)
                               .split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts);
    for (QString &p : patterns)
      if (p == QStringLiteral("*"))
        p = QStringLiteral("*.*");
    text << name << patterns.join(u';');
  }
  filters.SetFilter(text.join(u'|'));
  return filters;
}

void PreparePelorFilters(TPelorFilters &filters, QFileDialog *dialog, bool createDefaults)
{
  filters.Prepare(nullptr, createDefaults);
  if (dialog)
    dialog->setNameFilters(PelorNameFilters(filters));
}

void AssignPelorFilters(TPelorFilters &filters, QFileDialog &dialog)
{
  PreparePelorFilters(filters, &dialog, dialog.acceptMode() == QFileDialog::AcceptOpen);
}

int SelectedPelorFilter(const TPelorFilters &filters, const QFileDialog &dialog)
{
  const QString selected = dialog.selectedNameFilter();
  for (int i = 1; i <= filters.Count(); ++i)
    if (nameFilter(filters.Data(i)) == selected)
      return i;
  return -1;
}
