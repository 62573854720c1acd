#pragma once
#include "MathInterpreter.h"

#include <gtest/gtest.h>

// The message of the error a statement raises on a fresh interpreter (or on the one given), empty
// when it succeeds.
inline QString errorOf(TMathInterpreter &mi, const QString &statement)
{
  try {
    mi.ExecuteExpression(statement);
  } catch (const ExceptionMath &e) {
    return e.Message();
  }
  return {};
}

inline QString errorOf(const QString &statement)
{
  TMathInterpreter mi;
  return errorOf(mi, statement);
}

inline MathValue valueOf(const QString &statement)
{
  TMathInterpreter mi;
  return mi.ExecuteExpression(statement);
}

inline std::string text(const QString &s)
{
  return s.toStdString();
}
