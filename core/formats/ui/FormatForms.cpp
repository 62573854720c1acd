#include "FormatForms.h"

#include "ClassicTestFileReader.h"
#include "ImportSettings.h"
#include "ImportSettingsForms.h"

#include <QApplication>
#include <QThread>

bool OnGuiThread()
{
  return qApp && QThread::currentThread() == qApp->thread();
}

void InstallFormatForms()
{
  ImportSettingsDialog() = [](TDaneSondowania &test) {
    return ShowImportFileForm(test, QApplication::activeWindow());
  };
  ClassicReaderEnvironment().ChannelConversionDialog = [](TImportedChannelList &channels) {
    if (!OnGuiThread())
      return ShowChannelConverter(channels);
    return ShowChannelConverterForm(channels, QApplication::activeWindow());
  };
}
