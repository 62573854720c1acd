/*
 * Lets the interpreter itself judge a name, by running an assignment and catching its
 * ExceptionMath.
 */
#include "VariableName.h"

#include "MathInterpreter.h"

bool IsValidVariableName(const QString &name)
{
  if (name.isEmpty())
    return false;
  TMathInterpreter interpreter;
  try {
    interpreter.ExecuteExpression(QStringLiteral("%1=1").arg(name));
  } catch (const ExceptionMath &) {
    return false;
  }
  return true;
}
