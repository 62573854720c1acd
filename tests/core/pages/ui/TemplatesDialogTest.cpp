/*
 * Checks the dialog that manages the list of graph templates. ChooseFile is replaced by lambdas,
 * so each add click receives a prepared file, and the result is read from the list in the settings
 * and from the tree widget. Removal goes through a queued answer and takes away the list entry but
 * not the file.
 */
#include "TemplatesDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "GraphTemplates.h"
#include "PaperList.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

class Templates : public ProgramObjects
{
protected:
  QString Write(const QString &name, const QByteArray &content)
  {
    const QString file = dir.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return file;
  }
};

TEST_F(Templates, OnlyValidTemplatesAreAddedAndEachFileOnce)
{
  TCPT_CFG &cfg = *GlobalCFG;
  const QString good = dir.filePath(QStringLiteral("good.xtem"));
  ASSERT_TRUE(cfgfile::SaveToTemplate(cfg, good, QStringLiteral("Client layout")));
  // Differs from the first file in letter case alone. Where the file system ignores case, the copy
  // fails and both names mean the same file.
  QFile::copy(good, dir.filePath(QStringLiteral("GOOD.XTEM")));
  // Starts from an empty list, so the counts below are absolute.
  cfg.TemplateList.Clear();
  // One reason for refusal each: empty description, wrong root element, older version, truncated
  // XML, no file.
  const QStringList refused = {
      Write("nodescription.xtem", "<PentaraTemplate ConfigVersion=\"CPT-006\" Description=\"\"/>"),
      Write("otherroot.xtem", "<OtherTemplate ConfigVersion=\"CPT-006\" Description=\"x\"/>"),
      Write("oldversion.xtem", "<PentaraTemplate ConfigVersion=\"CPT-004\" Description=\"x\"/>"),
      Write("damaged.xtem", "<PentaraTemplate ConfigVersion=\"CPT-0"), dir.filePath("missing.xtem")};

  TfrmLoadTemplate dialog(cfg);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  QString offered;
  for (const QString &file : refused) {
    dialog.ChooseFile = [&](const QString &folder) {
      offered = folder;
      return file;
    };
    dialog.btnAddClick();
    EXPECT_EQ(cfg.TemplateList.Count(), 0) << file.toStdString();
  }
  EXPECT_TRUE(offered.endsWith("Template")) << offered.toStdString();
  // Three additions end in one entry, so paths are compared without regard to case.
  for (const QString &file : {good, good, dir.filePath(QStringLiteral("GOOD.XTEM"))}) {
    dialog.ChooseFile = [file](const QString &) { return file; };
    dialog.btnAddClick();
  }
  ASSERT_EQ(cfg.TemplateList.Count(), 1);
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "Client layout");

  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.SelectedTemplate(), cfg.TemplateList.Get(0));
  // The first removal is declined and must keep the entry; both attempts ask, hence two messages.
  answers.queueAnswer(ui::No);
  dialog.btnRemoveClick();
  EXPECT_EQ(cfg.TemplateList.Count(), 1);
  answers.queueAnswer(ui::Yes);
  dialog.btnRemoveClick();
  EXPECT_EQ(cfg.TemplateList.Count(), 0);
  EXPECT_TRUE(QFile::exists(good)) << "the file stays";
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Remove template \"%1\" from list?").arg(good));
  EXPECT_EQ(answers.shown[0].kind, ui::MessageKind::Warning);
}

} // namespace
