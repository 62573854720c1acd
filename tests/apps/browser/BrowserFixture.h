#pragma once
// A browser-like run: the program's settings object, a test record context over its channels,
// scripted answers, the GUI application that drawing needs, and small tests built in memory.
#include "BrowserSettings.h"
#include "BrowserTests.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"

#include <cmath>
#include <memory>

class BrowserFixture : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    PageTestApp();
    ProgramLikeFixture::SetUp();
    saved = BrowserState();
    BrowserState() = TBrowserState();
    for (int f = 1; f <= 24; ++f)
      BrowserState().ScannedFormats.set(std::size_t(f));
  }
  void TearDown() override
  {
    BrowserState() = saved;
    ProgramLikeFixture::TearDown();
  }

  // depths 0, 1, ... with the values of channel 1.
  static std::shared_ptr<TDaneSondowania> makeTest(std::vector<double> qc = {1, 2, 3})
  {
    auto t = std::make_shared<TDaneSondowania>();
    t->SetCount(int(qc.size()));
    for (int i = 0; i < int(qc.size()); ++i)
      t->Glebokosc()->SetValue(i, i);
    TKanal *c = t->NewChannel(1);
    for (int i = 0; i < int(qc.size()); ++i)
      c->SetValue(i, qc[std::size_t(i)]);
    t->FileFormat = ffGEF1_0_0;
    return t;
  }
  static TBrowserTestPtr wrap(std::shared_ptr<TDaneSondowania> test)
  {
    auto b = std::make_shared<TBrowserTest>();
    b->Test = std::move(test);
    return b;
  }
  static void place(TDaneSondowania &t, double x, double y, double z = NAN)
  {
    t.SetHeaderNative(208, x);
    t.SetHeaderNative(209, y);
    t.SetHeaderNative(204, z);
  }

  TBrowserState saved;
};
