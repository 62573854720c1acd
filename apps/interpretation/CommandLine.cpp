/*
 * Finds switches in a parameter list and turns them into a request to open a file. The test index
 * is looked up only after a file switch was found, so "-t 3" alone requests nothing.
 */
#include "CommandLine.h"

namespace
{
bool isSwitch(const QString &parameter)
{
  return parameter.startsWith(u'-');
}
} // namespace

bool FindCommandLineSwitch(const QStringList &parameters, QStringView name, QString &value)
{
  value.clear();
  // The first match decides. "-t3", "-t:3" and "-t 3" all give "3", while "-t -1" leaves the value
  // empty because "-1" counts as a switch.
  for (qsizetype i = 0; i < parameters.size(); ++i) {
    const QString &parameter = parameters.at(i);
    if (!isSwitch(parameter) || !QStringView(parameter).mid(1).startsWith(name, Qt::CaseInsensitive))
      continue;
    QStringView rest = QStringView(parameter).mid(1 + name.size());
    if (rest.startsWith(u':'))
      rest = rest.mid(1);
    if (!rest.isEmpty())
      value = rest.toString();
    else if (i + 1 < parameters.size() && !isSwitch(parameters.at(i + 1)))
      value = parameters.at(i + 1);
    return true;
  }
  return false;
}

TCommandLineRequest ParseCommandLine(const QStringList &parameters)
{
  TCommandLineRequest request;
  QString value;
  if (!FindCommandLineSwitch(parameters, u"f", value))
    return request;
  request.FileName = value;
  if (FindCommandLineSwitch(parameters, u"t", value)) {
    bool ok = false;
    const int index = value.trimmed().toInt(&ok);
    request.TestIndex = ok ? index : -1;
  }
  return request;
}
