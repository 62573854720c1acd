/*
 * Checks that the conditional formula editor can run formulas only when a test is open, and that
 * start-up converts a stored formula whose destination is a system channel. The first part starts
 * the program twice, without and with a file on the command line, and reads the editor's buttons
 * through a polling timer. The second part writes a formula file before Start(), because the
 * conversion dialog opens during start-up. Its handler is therefore armed first, and a nested
 * handler answers the channel wizard opened from that dialog.
 */
#include "WindowFixture.h"

#include "ChannelDefinitionDialogs.h"
#include "ConfigFolder.h"
#include "FormulaEditor.h"
#include "ModalAnswer.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace
{

class FormulaMenu : public SondrelWindowFixture
{
protected:
  // Opens Interpretation > "Conditional formulas" and reports whether its Run buttons were enabled.
  bool RunEnabled(TSondrelMainWindow &window)
  {
    QAction *item = window.Action(QStringLiteral("interpFormulas"));
    EXPECT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    bool seen = false, enabled = false;
    QTimer timer;
    // Polls instead of firing once: ticks that find no editor simply return, so it does not matter
    // how late the editor opens. The timer is local and stops when the function returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *editor = dynamic_cast<TfrmFormulyWarunkowe *>(QApplication::activeModalWidget());
      if (!editor)
        return;
      seen = true;
      // Both run buttons must be enabled for true; one of them disabled is enough to report false.
      enabled = editor->btnRun->isEnabled() && editor->btnRunExit->isEnabled();
      editor->btnClose->click();
    });
    timer.start(10);
    item->trigger();
    EXPECT_TRUE(seen);
    return enabled;
  }
};

TEST_F(FormulaMenu, ConditionalFormulasOpensTheEditorRunnableOnlyOnAnOpenTest)
{
  EXPECT_FALSE(RunEnabled(Start()));
  // Ends the first run, so that the second Start() with "-f" creates a new window that opens the
  // file from its arguments.
  program.reset();
  const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(RunEnabled(window));
}

// A formula file whose formula writes a system channel: start-up offers the conversion dialog,
// where the user defines channel 250 and moves the formula there.
TEST_F(FormulaMenu, StartUpConvertsAFormulaWithASystemDestination)
{
  const QString file = FormulaFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  {
    // The inner block closes the file before Start(), so the program finds the complete text on
    // disk.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\"?><Functions Version=\"CPTFormula_100\"><Function Name=\"Low\" "
              "Parameter=\"-1\" ClassIgnore=\"-1\" OutputUnitGroup=\"6\" OutputUnit=\"0\"><Destination "
              "Number=\"150\" Name=\"Dest\" Shortcut=\"d\" UnitGroup=\"6\" Defined=\"-1\"/><Classification "
              "ClassID=\"0\"><Soil_group Soil_count=\"1\" Soil_0=\"-1\"><Range From=\"NAN\" To=\"NAN\" "
              "Formula=\"qc*2\"/></Soil_group></Classification></Function></Functions>");
  }
  QString shown;
  WhenModal([&](QDialog *conversion) {
    shown = conversion->objectName();
    auto *destination = conversion->findChild<QComboBox *>("cbDestination");
    // Armed before the destination list is changed, because the wizard opens and closes while the
    // activated signal is being handled.
    WhenModal(
        [](QDialog *d) {
          auto *wizard = static_cast<TfrmDefineParameter *>(d);
          wizard->rbSelectNumber->setChecked(true);
          wizard->cbChannels->setCurrentIndex(wizard->cbChannels->findData(250));
          // The number is chosen on the page before the fields, so next() has to come before they
          // are filled.
          wizard->next();
          wizard->Fields->edVariable->setText(QStringLiteral("low"));
          wizard->Fields->edMin->setText(QStringLiteral("0"));
          wizard->Fields->edMax->setText(QStringLiteral("10"));
          wizard->accept();
        },
        conversion);
    // The last entry stands for defining a new channel. setCurrentIndex() does not send activated,
    // which Qt keeps for the user's own choice, so the signal is emitted by hand to start the
    // wizard.
    const int defineNew = destination->count() - 1;
    destination->setCurrentIndex(defineNew);
    emit destination->activated(defineNew);
    EXPECT_EQ(destination->currentData().toInt(), 250);
    conversion->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
  });
  Start();
  EXPECT_EQ(shown, "TfrmFormulaConversion");
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray content = written.readAll();
  EXPECT_TRUE(content.contains("CPTFormula_100"));
  // The file started with destination 150, so finding 250 shows that the converted formula was
  // written back and not just changed in memory.
  EXPECT_TRUE(content.contains("Number=\"250\"")) << content.toStdString();
}

} // namespace
