#include "CadEngine.h"

namespace cad
{

bool importExchange(const QString &, Drawing &, QString &error, const Progress &)
{
  error = QStringLiteral("exchange formats are not available");
  return false;
}

bool exportExchange(const Drawing &, const QString &, QString &error)
{
  error = QStringLiteral("exchange formats are not available");
  return false;
}

} // namespace cad
