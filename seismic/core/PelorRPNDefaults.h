#pragma once
// The functions and constants every formula knows without a callback of its own. One table serves the
// whole program; the first formula that is created builds it.
#include "ComponentErrors.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// An error of the evaluator or of one of its functions; a run turns it into a failure at the position
// of the element that raised it.
class ERPNError : public EPelorError
{
public:
  using EPelorError::EPelorError;
};

// Takes a pointer to the last of its arguments; the others lie just before it, in argument order.
using TRPNFunction = std::function<double(const double *last)>;

struct TRPNFunctionInfo {
  int32_t OpCount = 0;
  double Fact = 1.0;
  TRPNFunction RPNFunction;
};

class TRPNDefaults
{
public:
  struct TFunctionEntry {
    int32_t OpCount;
    QString FunctionName;
    TRPNFunction FunctionPointer;
  };

  TRPNDefaults();
  TRPNDefaults(const TRPNDefaults &) = delete;
  TRPNDefaults &operator=(const TRPNDefaults &) = delete;

  // 0 and AFunction filled when the name (any letter case) is a default function, else -1.
  int GetFunction(const QString &functionName, TRPNFunctionInfo &aFunction) const;
  // 0 and AConstant filled for PI, E and NULL (any letter case), else -1.
  int GetConstant(const QString &constantName, double &aConstant) const;

  const std::vector<TFunctionEntry> &FunctionsInfo() const { return m_functions; }
  // Group names in square brackets, each followed by its function names, for editors that offer them.
  const QStringList &DefaultFunctionsList() const { return m_list; }

  // The generator behind RANDOM and its kin; it is seeded from the clock once, and tests may reseed it.
  static void Seed(uint64_t seed);

private:
  void group(const char *name);
  void add(std::initializer_list<const char *> names, int32_t opCount, TRPNFunction function);

  std::vector<TFunctionEntry> m_functions;
  QStringList m_list;
};

// The program-wide table, built on first use.
TRPNDefaults &RPNDefaults();
