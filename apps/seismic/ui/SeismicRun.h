#pragma once
// The start of the seismic program as main runs it: the data module with the unit sets, the
// settings, the plug-in scan, then the main window. Tests run it in-process.
#include <QString>
#include <QStringList>

#include <memory>

class TfrmSeismicMain;
class TSeismicGlobals;
class TSeismicIni;

class TSeismicRun
{
public:
  // arguments as the application got them, the program's own file first; userFolder holds the
  // settings file (the per-user configuration folder when empty); pluginFolder the libraries
  // offered to the calculation framework (the program's folder when empty).
  explicit TSeismicRun(const QStringList &arguments, const QString &userFolder = {},
                       const QString &pluginFolder = {});
  ~TSeismicRun();
  TSeismicRun(const TSeismicRun &) = delete;
  TSeismicRun &operator=(const TSeismicRun &) = delete;

  TfrmSeismicMain *Window() const { return m_window.get(); }
  // The libraries the scan could not take, one line each.
  const QStringList &PluginErrors() const { return m_pluginErrors; }

private:
  std::unique_ptr<TSeismicGlobals> m_globals;
  std::unique_ptr<TSeismicIni> m_ini;
  std::unique_ptr<TfrmSeismicMain> m_window;
  QStringList m_pluginErrors;
};

// The whole program: application, start, message loop, end.
int SeismicMain(int argc, char **argv);
