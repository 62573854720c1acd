// The Graph commands "Classification cloud" and "Trace classification", "Soil attributes" of the
// Interpretation menu and "Edit language" of the Language menu, on the program's window.
#include "WindowFixture.h"

#include "AcquisitionPeer.h"
#include "ClassificationCloud.h"
#include "ClassificationTrace.h"
#include "LanguageEditor.h"
#include "LinkBridge.h"
#include "LiveLink.h"
#include "PreviewInteraction.h"
#include "SoilAttributesDialog.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

namespace
{

class ClassificationCommands : public SondrelWindowFixture
{
protected:
  // Checks with EXPECT because an ASSERT returns without a value and cannot stand in a function
  // that returns a reference. After a failed opening the test therefore goes on with the window.
  TSondrelMainWindow &StartWithTest()
  {
    TSondrelMainWindow &window = Start();
    const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
    EXPECT_TRUE(window.Shell().OpenTestFile(gef));
    return window;
  }
  // Objects given to deleteLater stay alive until an event loop handles them. No loop runs between
  // the steps of a test, so the pending deletions are carried out by hand.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // The window's open trace, null when none (the window classes are found by name).
  static TfrmTraceClass *Trace(TSondrelMainWindow &window)
  {
    for (QDialog *dialog : window.findChildren<QDialog *>("frmTraceClass"))
      if (dialog->isVisible())
        return dynamic_cast<TfrmTraceClass *>(dialog);
    return nullptr;
  }
};

TEST_F(ClassificationCommands, CloudOpensOnceOverTheTestAndFollowsPressesOnThePages)
{
  TSondrelMainWindow &window = Start();
  QAction *cloudAction = window.Action("graphClassCloud");
  ASSERT_NE(cloudAction, nullptr);
  EXPECT_FALSE(cloudAction->property("later").toBool());
  EXPECT_FALSE(cloudAction->isEnabled()); // no test yet
  const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  ASSERT_TRUE(cloudAction->isEnabled());
  cloudAction->trigger();
  // The second trigger must find the open cloud again; the window count below would be 2 if it
  // made another.
  cloudAction->trigger();
  const QList<QDialog *> clouds = window.findChildren<QDialog *>("frmClassCloud");
  ASSERT_EQ(clouds.size(), 1);
  auto *cloud = dynamic_cast<TfrmClassCloud *>(clouds.front());
  ASSERT_NE(cloud, nullptr);
  EXPECT_TRUE(cloud->isVisible());
  // The cloud must not be modal, because the presses on the pages have to reach the window while
  // it is open.
  EXPECT_FALSE(cloud->isModal());
  EXPECT_FALSE(cloud->Bars().empty());

  // The hit is filled in by hand and handed to the page interaction as a press at 2.0 m, which the
  // cloud's label must show as "Depth = 2.00 m".
  TPreviewHit hit;
  hit.PageNr = 0;
  hit.ChartIndex = 0;
  hit.Depth = 2.0;
  window.Interaction().Pressed(hit);
  if (!cloud->Points().empty())
    EXPECT_EQ(cloud->findChild<QLabel *>("lbDepth")->text(), "Depth = 2.00 m");
  // With plotted points a press must mark one, so the index is at least 0; with none, -1 for no
  // mark is accepted.
  EXPECT_GE(cloud->CursorPoint(), cloud->Points().empty() ? -1 : 0);

  // Closing the test empties the cloud; it keeps nothing of the test.
  window.Shell().CloseFile();
  EXPECT_TRUE(cloud->Bars().empty());
  EXPECT_TRUE(cloud->Points().empty());
  cloud->close();
}

TEST_F(ClassificationCommands, TraceTogglesWithMonitoringAndClosesWithEscapeOrTheTest)
{
  TSondrelMainWindow &window = StartWithTest();
  QAction *traceAction = window.Action("traceClass");
  ASSERT_NE(traceAction, nullptr);
  ASSERT_TRUE(traceAction->isEnabled());
  traceAction->trigger();
  ASSERT_NE(Trace(window), nullptr);
  EXPECT_TRUE(traceAction->isChecked());
  EXPECT_TRUE(window.Interaction().Monitoring());

  // A press on a chart marks the reading at that depth when its chart values are there.
  TPreviewHit hit;
  hit.ChartIndex = 0;
  hit.Depth = 3.0;
  window.Interaction().Pressed(hit);
  TfrmTraceClass *trace = Trace(window);
  // An index of 0 or more means a reading is marked; a negative one means none.
  EXPECT_GE(trace->Pomiar(), 0);

  // The same action closes the trace. `trace` points to a deleted window after the flush, so from
  // here the window is looked up again each time.
  traceAction->trigger();
  flushDeletes();
  EXPECT_EQ(Trace(window), nullptr);
  EXPECT_FALSE(traceAction->isChecked());

  traceAction->trigger();
  ASSERT_NE(Trace(window), nullptr);
  // Emits the signal of the Escape shortcut directly, so the test does not depend on which window
  // has the keyboard focus.
  for (QShortcut *shortcut : window.findChildren<QShortcut *>())
    if (shortcut->key() == QKeySequence(Qt::Key_Escape))
      emit shortcut->activated();
  flushDeletes();
  EXPECT_EQ(Trace(window), nullptr);
  EXPECT_FALSE(traceAction->isChecked());
  EXPECT_FALSE(window.Interaction().Monitoring());

  traceAction->trigger();
  ASSERT_NE(Trace(window), nullptr);
  // The third way out: closing the test must take the trace with it and clear the check mark,
  // though neither the action nor Escape was used.
  window.Shell().CloseFile();
  flushDeletes();
  EXPECT_EQ(Trace(window), nullptr);
  EXPECT_FALSE(traceAction->isChecked());
}

// The acquisition program's channels (command 9) and then its readings (command 4) replace the
// test's content in place: the open cloud plots the new readings and the trace forgets its mark.
TEST_F(ClassificationCommands, CloudAndTraceFollowTheReadingsTheLiveLinkBrings)
{
  TSondrelMainWindow &window = StartWithTest();
  window.Action("graphClassCloud")->trigger();
  window.Action("traceClass")->trigger();
  auto *cloud = dynamic_cast<TfrmClassCloud *>(window.findChild<QDialog *>("frmClassCloud"));
  ASSERT_NE(cloud, nullptr);
  TfrmTraceClass *trace = Trace(window);
  ASSERT_NE(trace, nullptr);
  const size_t fileBars = cloud->Bars().size();
  // The file must give more than 20 bars, so that the 20 found at the end can come only from the
  // readings sent later.
  ASSERT_GT(fileBars, 20u);
  TPreviewHit hit;
  hit.ChartIndex = 0;
  hit.Depth = 3.0;
  window.Interaction().Pressed(hit);
  // A mark has to be there first, or its loss after the channels arrive would prove nothing.
  ASSERT_GE(trace->Pomiar(), 0);

  TAcquisitionPeer peer;
  // The peer plays the acquisition program. Its segments must exist before the link reads, and the
  // channels are read before the readings.
  ASSERT_TRUE(peer.CreateAllSegments());
  peer.WriteFlags({1, 1, 1, 0, 0, 0, 0});
  TLiveLink &link = window.LinkBridge()->Link();
  ASSERT_TRUE(link.ReadLinkChannels());
  EXPECT_TRUE(cloud->Bars().empty()) << "no readings left";
  EXPECT_LT(trace->Pomiar(), 0);

  // Pressed again while the test has no readings, to show that the trace is still without a mark
  // once new ones have come.
  window.Interaction().Pressed(hit);
  // Sends 20 readings: the first function runs from 1.00 to 1.00 + 0.02 * 19 = 1.38, and channel 0
  // rises from 1.0 to 2.9 while the others stay constant.
  peer.WriteReadings(
      20, [](int i) { return 1.0f + 0.02f * float(i); },
      [](int k, int i) { return k == 0   ? 1.0f + float(i) / 10
                                : k == 1 ? 0.05f
                                         : 0.01f; });
  ASSERT_TRUE(link.ReadLinkLiveData());
  ASSERT_EQ(window.Shell().Test().Count(), 20);
  EXPECT_EQ(cloud->Bars().size(), 20u);
  EXPECT_LT(trace->Pomiar(), 0);
  cloud->close();
}

TEST_F(ClassificationCommands, SoilAttributesOpenFromTheMenuAndTheOptions)
{
  TSondrelMainWindow &window = Start();
  QAction *soils = window.Action("interpSoils");
  ASSERT_NE(soils, nullptr);
  EXPECT_TRUE(soils->isEnabled());
  // The handler runs while the dialog is open and has to reject it, or the trigger would not
  // return. The outer check fails if no such dialog came up.
  EXPECT_TRUE(RunModal<TfrmSoilParameters>(soils, [](TfrmSoilParameters &dialog) {
    EXPECT_NE(dialog.Shown(), nullptr);
    dialog.reject();
  }));
}

TEST_F(ClassificationCommands, EditLanguageOpensTheEditorWithoutTheFolderButton)
{
  TSondrelMainWindow &window = Start();
  window.BuildLanguageMenu();
  QAction *edit = nullptr;
  // The item is found by object name, not by its text, which can change with the language.
  for (QAction *action : window.LanguageMenu()->actions())
    if (action->objectName() == "LanguageEdit")
      edit = action;
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(RunModal<TfrmLangEdit>(edit, [](TfrmLangEdit &form) {
    EXPECT_TRUE(form.OpenDirectoryButton()->isHidden());
    form.reject();
  }));
  // The menu was built again and still ends with the editor's item.
  EXPECT_EQ(window.LanguageMenu()->actions().back()->objectName(), "LanguageEdit");
}

TEST_F(ClassificationCommands, ALanguageAddedInTheEditorIsOfferedByTheLanguageMenu)
{
  TSondrelMainWindow &window = Start();
  window.BuildLanguageMenu();
  // Reads the texts from the menu at each call, so the same helper shows the items before and
  // after the rebuilding.
  const auto items = [&] {
    QStringList texts;
    for (QAction *action : window.LanguageMenu()->actions())
      texts << action->text();
    return texts;
  };
  // The language must be absent at first, or finding it later would not prove that the editor
  // added it.
  ASSERT_FALSE(items().contains("Kashubian"));
  QAction *edit = window.LanguageMenu()->actions().back();
  ASSERT_EQ(edit->objectName(), "LanguageEdit");
  EXPECT_TRUE(RunModal<TfrmLangEdit>(edit, [this](TfrmLangEdit &form) {
    // The name is queued before AddLanguage, which asks for it and takes the answer at once.
    answers.queueText("Kashubian");
    form.AddLanguage();
    form.reject();
  }));
  const QStringList after = items();
  EXPECT_TRUE(after.contains("Kashubian")) << after.join('|').toStdString();
  EXPECT_EQ(window.LanguageMenu()->actions().back()->objectName(), "LanguageEdit");
  // The new item switches to the new language.
  for (QAction *action : window.LanguageMenu()->actions())
    if (action->text() == "Kashubian") {
      // The check mark is read from the same action after the trigger, so this relies on the
      // switch leaving the menu's actions in place.
      action->trigger();
      EXPECT_TRUE(action->isChecked());
    }
}

} // namespace
