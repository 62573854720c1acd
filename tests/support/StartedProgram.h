#pragma once
// The interpretation program's global objects for one test, started as the program starts them but
// in a configuration folder of the test's own; the previous folder setting returns afterwards.
#include "GlobalObjects.h"

#include <QByteArray>
#include <QString>

class TStartedProgram
{
public:
  explicit TStartedProgram(const QString &configFolder) : m_previousProfile(qgetenv("ALLUSERSPROFILE"))
  {
    qputenv("ALLUSERSPROFILE", configFolder.toUtf8());
    m_started = StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
  }
  ~TStartedProgram()
  {
    if (m_started)
      StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", m_previousProfile);
  }
  TStartedProgram(const TStartedProgram &) = delete;
  TStartedProgram &operator=(const TStartedProgram &) = delete;

  bool Started() const { return m_started; }

private:
  QByteArray m_previousProfile;
  bool m_started = false;
};
