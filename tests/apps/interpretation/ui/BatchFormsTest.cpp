// The batch macro started from the main window's Macros menu.
#include "Macro5Dialog.h"
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "ConfigFolder.h"
#include "DialogAnswers.h"
#include "FormulaEditor.h"
#include "GEFExport.h"
#include "GefExportDialog.h"
#include "InterpretationShell.h"
#include "Macro5IniSettings.h"
#include "TableExport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{

// Gives the batch tests an input and an output folder inside the run's temporary folder. The macro
// reads its choices from the program's global settings, which PrepareBatchFolders fills; both
// tests that use it call it after Start() and before the macro is triggered.
class BatchForms : public SondrelWindowFixture
{
protected:
  // A batch folder holding a copy of a real GEF test, an output folder, and the macro's choices
  // that take them without asking.
  void PrepareBatchFolders()
  {
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"),
                            source + QStringLiteral("/cpt.gef")));
    // The folder settings carry a closing slash, which the members do not; the check of
    // sondrel.ini adds it again for the same reason.
    Macro5IniSettings().CPTFileListDir = source + u'/';
    Macro5IniSettings().DestinationDir = target + u'/';
    Macro5IniSettings().DestinationDirLock = true;
    Macro5IniSettings().Macro5U2 = 1;
  }
  // Every GEF file of the folder, unclassified.
  static void ChooseEveryGefFile(TMacro5Dlg &dlg)
  {
    // The widgets are found by object name, so a rename in the dialog has to be followed here. The
    // file type is chosen before "add all" is clicked, so that the button takes the GEF files.
    auto *types = dlg.findChild<QComboBox *>(QStringLiteral("cbFileType"));
    types->setCurrentIndex(types->findText(QStringLiteral("GEF")));
    dlg.findChild<QPushButton *>(QStringLiteral("btnAddAll"))->click();
    dlg.findChild<QCheckBox *>(QStringLiteral("cbDontClassify"))->setChecked(true);
  }

  // Built from the base fixture's `dir`, which exists by the time derived members are initialised.
  // These are only paths; the folders are made later.
  const QString source = dir.filePath(QStringLiteral("batch"));
  const QString target = dir.filePath(QStringLiteral("out"));
};

TEST_F(BatchForms, MacroFiveAsksToSaveClosesTheTestAndRunsTheFiles)
{
  TSondrelMainWindow &window = Start();
  // A test has to be open beforehand, otherwise there would be nothing to ask about or to close
  // when the macro starts.
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "open.gef")));
  PrepareBatchFolders();

  QAction *m5 = window.Action("macroM5");
  ASSERT_NE(m5, nullptr);
  EXPECT_TRUE(m5->isEnabled());
  // The trigger below returns only after the modal dialog is done, so the answer and the dialog's
  // handler must both be in place before it.
  answers.queueAnswer(ui::No);
  WhenShown<TMacro5Dlg>([](TMacro5Dlg &dlg) {
    ChooseEveryGefFile(dlg);
    // This value is followed all the way: typed here, read back from the settings as 0.25 and
    // found in the ini file as "MinimumLayer=0.25".
    dlg.findChild<QLineEdit *>(QStringLiteral("edMinimumLayer"))->setText(QStringLiteral("0.25"));
    dlg.findChild<QRadioButton *>(QStringLiteral("rgSaving1"))->setChecked(true);
    dlg.findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
  });
  m5->trigger();

  // Only the first and last messages are compared, so whatever the batch reports in between is
  // left free. The check for an empty list protects front() and back().
  QStringList shown;
  for (const auto &message : answers.shown)
    shown << message.text;
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.front(), QStringLiteral("Save current file?"));
  EXPECT_EQ(shown.back(), QStringLiteral("Macro M5 finished"));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/cpt.xcpd")));
  EXPECT_FALSE(window.Shell().TestOpen());
  ASSERT_FALSE(answers.progress.isEmpty());
  EXPECT_EQ(answers.progress.front(), QStringLiteral("Wait for macro"));

  // The confirmed choices are the program's: the thin-layer macro sees the thickness, and they
  // reach sondrel.ini when the program closes.
  EXPECT_DOUBLE_EQ(Macro5IniSettings().MinimumLayer, 0.25);
  // Closing the window is what writes the settings, so the ini file can be read only after this
  // line.
  EXPECT_TRUE(window.close());
  QFile ini(GetConfigDirectory() + QStringLiteral("sondrel.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("FileOverwrite=1")) << text.constData();
  EXPECT_TRUE(text.contains("MinimumLayer=0.25")) << text.constData();
  EXPECT_TRUE(text.contains(("DestinationDir=" + target + u'/').toUtf8())) << text.constData();
}

TEST_F(BatchForms, MacroFiveConfiguresFormulasInTheEditorWithItsRunButtonsOff)
{
  TSondrelMainWindow &window = Start();
  // The flags start with the values that would fail, so a handler that never ran cannot pass for
  // an editor with its buttons off.
  bool editorShown = false, runEnabled = true, runExitEnabled = true;
  WhenShown<TMacro5Dlg>([&](TMacro5Dlg &dlg) {
    // The editor opens from inside the macro dialog's handler, during the click below, so its own
    // handler is registered there first. Both dialogs are rejected, or their modal loops would not
    // end.
    WhenShown<TfrmFormulyWarunkowe>([&](TfrmFormulyWarunkowe &editor) {
      editorShown = true;
      runEnabled = editor.btnRun->isEnabled();
      runExitEnabled = editor.btnRunExit->isEnabled();
      editor.reject();
    });
    auto *configure = Child<QPushButton>(dlg, "btnConfigureFormulas");
    EXPECT_TRUE(configure->isEnabled());
    configure->click();
    dlg.reject();
  });
  window.Action("macroM5")->trigger();
  EXPECT_TRUE(editorShown);
  EXPECT_FALSE(runEnabled);
  EXPECT_FALSE(runExitEnabled);
}

TEST_F(BatchForms, MacroFiveShowsAnUnreadableFileHighlightedInTheErrorList)
{
  TSondrelMainWindow &window = Start();
  PrepareBatchFolders();
  QFile cut(source + QStringLiteral("/cut.gef"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The first 300 bytes of the real test make a file with a GEF beginning but no complete content.
  // It lies beside the whole copy, so the batch meets one bad and one good file.
  cut.write(ReadFile(source + QStringLiteral("/cpt.gef")).left(300));
  cut.close();

  // The error line's ground, unselected, against a plain line's, as the list paints them.
  QColor errorGround, plainGround;
  bool listShown = false;
  // Holds handlers for two dialogs that come one after the other: the macro dialog, then the error
  // list shown during the same trigger.
  ModalAnswers modal;
  modal.on<TMacro5Dlg>([](TMacro5Dlg &dlg) {
    ChooseEveryGefFile(dlg);
    dlg.findChild<QPushButton *>(QStringLiteral("btnExecute"))->click();
  });
  modal.on<QDialog>([&](QDialog &d) {
    auto *list = d.findChild<QListWidget *>(QStringLiteral("lbStrings"));
    // A handler for QDialog can match other dialogs as well, so the object name and the list
    // inside decide whether this is the error list.
    if (d.objectName() != QLatin1String("TfrmShowStrings") || !list)
      return;
    listShown = true;
    // A selected line is painted in the selection colour, which would hide its own ground, so both
    // the selection and the current row are cleared before the picture is taken.
    list->clearSelection();
    list->setCurrentRow(-1);
    const QImage image = list->viewport()->grab().toImage();
    for (int i = 0; i < list->count(); ++i) {
      const QRect rect = list->visualItemRect(list->item(i));
      // The pixel lies 4 px in from the right edge at half the line's height, away from the start
      // of the text, so that it shows ground and not a letter.
      const QColor ground = image.pixelColor(rect.right() - 4, rect.center().y());
      if (list->item(i)->text() == QLatin1String("!Open file error."))
        errorGround = ground;
      else if (!list->item(i)->text().startsWith(u'!') && !list->item(i)->text().isEmpty())
        plainGround = ground;
    }
    d.reject();
  });
  window.Action("macroM5")->trigger();

  EXPECT_TRUE(listShown);
  EXPECT_EQ(errorGround, QColor(255, 255, 128));
  // A QColor is invalid until it is assigned, so this proves that a plain line was found; without
  // it the comparison below could pass on an unset colour.
  EXPECT_TRUE(plainGround.isValid());
  EXPECT_NE(plainGround, errorGround);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Macro M5 finished"));
  // The whole file is still converted, so one unreadable file does not stop the batch.
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/cpt.xcpd")));
}

TEST_F(BatchForms, FileExportAsksTheGefOptionsThroughTheDialog)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "open.gef")));
  ASSERT_TRUE(GefExportDialog());
  ASSERT_TRUE(TableExportHooks().ShowDialog);
  // The batch reaches the formula editor and shows its log in the error list.
  EXPECT_TRUE(Macro5Forms().ShowFormulaEditor);
  EXPECT_TRUE(Macro5Forms().ShowErrorList);
  bool shown = false;
  // ExportGEF blocks while its dialog is open, so the timer is started first and fires inside the
  // dialog's event loop. If another window or none is active, the cast gives null and `shown`
  // stays false.
  QTimer::singleShot(0, [&shown] {
    if (auto *dialog = dynamic_cast<TFrmExportGef *>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->reject();
    }
  });
  const QString path = dir.filePath(QStringLiteral("out.gef"));
  EXPECT_FALSE(ExportGEF(&window.Shell().Test(), path, true));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(QFile::exists(path));
  // Destroys the window, so the `window` reference must not be used below. The hooks are global
  // and would otherwise call into a window that is gone.
  program.reset();
  EXPECT_FALSE(GefExportDialog()) << "no dialog of a closed window stays plugged in";
  EXPECT_FALSE(TableExportHooks().ShowDialog);
  EXPECT_FALSE(Macro5Forms().ShowErrorList);
}

} // namespace
