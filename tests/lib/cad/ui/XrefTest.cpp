// External references: another drawing attached as an insert of a block linked to its file, one
// undo step; the .vec keeping the link; files missing, damaged or referring back refused with a
// reason; and the manager listing, reloading and detaching them.
#include "CadCommands.h"
#include "CadEngine.h"
#include "CadUiFixture.h"
#include "ModalAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace
{

using Xrefs = CadUi;

void write(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A drawing of `lines` lines on the layer "Walls", written to path; `refersTo` adds a reference.
void writeDrawing(const QString &path, int lines, const QString &refersTo = {}, int doorLines = 0)
{
  cad::Drawing d;
  cad::Layer *walls = d.addLayer(QStringLiteral("Walls"));
  for (int i = 0; i < lines; ++i) {
    cad::Entity *e = d.addEntity(cad::TypeLine);
    e->layerId = walls->id;
    e->points = {cad::Vertex{0, double(i), 0}, cad::Vertex{5, double(i), 0}};
  }
  // A block of its own, inserted once, of `doorLines` lines.
  if (doorLines) {
    cad::Block *door = d.addBlock(QStringLiteral("door"));
    for (int i = 0; i < doorLines; ++i) {
      cad::Entity *e = d.addEntity(cad::TypeLine);
      e->points = {cad::Vertex{0, 0, 0}, cad::Vertex{1, double(i), 0}};
      d.moveToBlock(e, door);
    }
    cad::Entity *insert = d.addEntity(cad::TypeInsert);
    insert->points = {cad::Vertex{2, 2, 0}};
    insert->refBlockId = door->id;
  }
  if (!refersTo.isEmpty()) {
    cad::Block *b = d.addBlock(QStringLiteral("other"));
    d.xrefFiles[b->id] = refersTo;
  }
  write(path, cad::saveVec(d));
}

QString modelOf(const cad::Drawing &d)
{
  QString out;
  for (const cad::Entity *e : d.model()->entities) {
    out += QStringLiteral("%1 #%2 ->%3").arg(e->type).arg(e->id).arg(e->refBlockId);
    for (const cad::Vertex &v : e->points)
      out += QStringLiteral(" (%1,%2)").arg(v.x).arg(v.y);
    out += u'\n';
  }
  return out;
}

class XrefFrame : public Xrefs
{
protected:
  void SetUp() override
  {
    Xrefs::SetUp();
    form = open();
    f = form->frmCAD;
    d = &drawingOf(f);
    d->fileName = dir.filePath(QStringLiteral("host.vec"));
    reference = dir.filePath(QStringLiteral("walls.vec"));
  }
  // Attaches through the command as a user does: the point typed, the file chosen; answers what
  // the command line then says.
  QString attach(const QString &file, const char *point = "10,10")
  {
    WhenModal([file](QDialog *dialog) {
      auto *chooser = qobject_cast<QFileDialog *>(dialog);
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(chooser->objectName(), QStringLiteral("dlgXrefFile"));
      chooser->selectFile(file);
      dialog->accept();
    });
    act(f, "actInsertXRef")->trigger();
    type(f, QString::fromLatin1(point));
    return form->StatusBar->panelText(1);
  }
  QTemporaryDir dir;
  TfrmCAD *form = nullptr;
  TframeCAD *f = nullptr;
  cad::Drawing *d = nullptr;
  QString reference;
};

TEST_F(XrefFrame, AnAttachedDrawingIsAnInsertOfItsLinkedBlockAsOneUndoStepThatTheFileKeeps)
{
  writeDrawing(reference, 2);
  attach(reference);
  ASSERT_EQ(d->model()->entities.size(), 1u);
  const cad::Entity &insert = *d->model()->entities.back();
  EXPECT_EQ(insert.type, cad::TypeInsert);
  EXPECT_EQ(insert.points[0].x, 10);
  EXPECT_EQ(insert.points[0].y, 10);
  const cad::Block *block = d->blockById(insert.refBlockId);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->name, QStringLiteral("walls"));
  ASSERT_EQ(block->entities.size(), 2u);
  const cad::Layer *walls = d->layerByName(QStringLiteral("Walls"));
  ASSERT_NE(walls, nullptr) << "the reference's layers come by name";
  EXPECT_EQ(block->entities[0]->layerId, walls->id);
  EXPECT_EQ(d->xrefFiles.at(block->id), QFileInfo(reference).absoluteFilePath());
  EXPECT_EQ(d->undo.size(), 1u);

  // A second place of the same file uses its block again.
  attach(reference, "20,0");
  ASSERT_EQ(d->model()->entities.size(), 2u);
  EXPECT_EQ(d->model()->entities.back()->refBlockId, block->id);
  EXPECT_EQ(d->xrefFiles.size(), 1u);

  {
    cad::Drawing read;
    QString error;
    const QByteArray bytes = cad::saveVec(*d);
    ASSERT_TRUE(cad::loadVec(bytes, read, error)) << error.toStdString();
    EXPECT_EQ(read.xrefFiles, d->xrefFiles);
    EXPECT_EQ(modelOf(read), modelOf(*d));
    ASSERT_NE(read.blockById(block->id), nullptr);
    EXPECT_EQ(read.blockById(block->id)->entities.size(), 2u) << "the block keeps what it showed";
    // A reader without the link (the section taken out, as an older one passes over it) still
    // shows the reference as the block it last read.
    QByteArray older;
    ASSERT_TRUE(cad::unzipDrawing(bytes, older, error)) << error.toStdString();
    const qsizetype from = older.indexOf("<XRefs>"), to = older.indexOf("</XRefs>") + 9;
    ASSERT_GT(from, 0);
    older.remove(from, to - from);
    cad::Drawing plain;
    ASSERT_TRUE(cad::readDrawingXml(older, plain, error)) << error.toStdString();
    EXPECT_TRUE(plain.xrefFiles.empty());
    EXPECT_EQ(modelOf(plain), modelOf(*d));
    EXPECT_EQ(plain.blockById(block->id)->entities.size(), 2u);
    // A link to a block the file does not hold is dropped.
    QByteArray stray;
    ASSERT_TRUE(cad::unzipDrawing(bytes, stray, error)) << error.toStdString();
    stray.replace(QByteArray("Block=\"") + QByteArray::number(block->id) + '"', "Block=\"99999\"");
    cad::Drawing strayRead;
    ASSERT_TRUE(cad::readDrawingXml(stray, strayRead, error)) << error.toStdString();
    EXPECT_TRUE(strayRead.xrefFiles.empty());
  }

  CadExecute(f->hDwg, f->hWin, CadCmdUndo);
  CadExecute(f->hDwg, f->hWin, CadCmdUndo);
  EXPECT_TRUE(d->model()->entities.empty());
}

TEST_F(XrefFrame, AFileMissingDamagedOrReferringBackIsRefusedWithItsReasonAndChangesNothing)
{
  const QString damaged = dir.filePath(QStringLiteral("damaged.vec"));
  write(damaged, "<VecDrawing Version=\"1.0\"><Layers>");
  const QString back = dir.filePath(QStringLiteral("back.vec"));
  writeDrawing(back, 1, d->fileName);
  const QString further = dir.filePath(QStringLiteral("further.vec"));
  writeDrawing(further, 1, back); // further -> back -> host
  writeDrawing(d->fileName, 1);
  const struct {
    QString file;
    QString message;
  } bad[] = {
      {dir.filePath(QStringLiteral("gone.vec")), QStringLiteral("the file is not there.")},
      {damaged, QStringLiteral("is no drawing that can be read")},
      {back, QStringLiteral("refers back to this drawing")},
      {further, QStringLiteral("refers back to this drawing")},
      {d->fileName, QStringLiteral("a drawing cannot refer to itself")},
  };
  const size_t blocks = d->blocks.size(), layers = d->layers.size();
  for (const auto &b : bad) {
    SCOPED_TRACE(b.file.toStdString());
    // The command line says what the command was told; a file the chooser cannot pick (gone) is
    // what a reference whose file went away meets.
    cad::Block *block = nullptr;
    const QString said = QFile::exists(b.file) ? attach(b.file) : cad::attachXref(*d, b.file, block);
    EXPECT_TRUE(said.contains(b.message)) << said.toStdString();
    EXPECT_TRUE(d->model()->entities.empty());
    EXPECT_TRUE(d->undo.empty());
    EXPECT_TRUE(d->xrefFiles.empty());
    EXPECT_EQ(d->blocks.size(), blocks);
    EXPECT_EQ(d->layers.size(), layers);
  }
}

TEST_F(XrefFrame, TheManagerListsReferencesAndReloadsAndDetachesThem)
{
  writeDrawing(reference, 2, {}, 1);
  attach(reference);
  ASSERT_EQ(d->xrefFiles.size(), 1u);
  const int block = d->xrefFiles.begin()->first;
  const auto manage = [&](const std::function<void(QDialog *, QTableWidget *)> &act_) {
    WhenModal([&](QDialog *dialog) {
      EXPECT_EQ(dialog->objectName(), QStringLiteral("dlgXrefManager"));
      auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("tblXrefs"));
      ASSERT_NE(table, nullptr);
      act_(dialog, table);
      dialog->reject();
    });
    act(f, "actFormatXrefManager")->trigger();
  };
  const auto row = [](QTableWidget *t) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
      cells << t->item(0, c)->text();
    return cells.join(u'|');
  };
  const auto press = [](QDialog *dialog, const char *name) {
    dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
  };

  // The file changed on disk, its own block too: Reload shows the new content of both.
  const cad::Block *door = d->blockByName(QStringLiteral("walls|door"));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->entities.size(), 1u);
  writeDrawing(reference, 2, {}, 4);
  manage([&](QDialog *dialog, QTableWidget *t) {
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(row(t), QStringLiteral("walls|%1|Loaded|1").arg(QDir::toNativeSeparators(reference)));
    t->setCurrentCell(0, 0);
    press(dialog, "btnXrefReload");
  });
  EXPECT_EQ(d->blockById(block)->entities.size(), 3u);
  EXPECT_EQ(d->blockByName(QStringLiteral("walls|door"))->entities.size(), 4u);

  // The file gone: the status says so and Reload keeps what the block showed, saying why.
  QFile::remove(reference);
  manage([&](QDialog *dialog, QTableWidget *t) {
    EXPECT_EQ(t->item(0, 2)->text(), QStringLiteral("Not found"));
    t->setCurrentCell(0, 0);
    press(dialog, "btnXrefReload");
  });
  EXPECT_EQ(d->blockById(block)->entities.size(), 3u);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.contains(QStringLiteral("the file is not there")))
      << answers.shown.back().text.toStdString();

  // Detach takes its places away as one undo step, and the link with them.
  const size_t steps = d->undo.size();
  manage([&](QDialog *dialog, QTableWidget *t) {
    t->setCurrentCell(0, 0);
    press(dialog, "btnXrefDetach");
    EXPECT_EQ(t->rowCount(), 0);
  });
  EXPECT_TRUE(d->model()->entities.empty());
  EXPECT_TRUE(d->xrefFiles.empty());
  EXPECT_EQ(d->undo.size(), steps + 1);
  CadExecute(f->hDwg, f->hWin, CadCmdUndo);
  EXPECT_EQ(d->model()->entities.size(), 1u);
}

} // namespace
