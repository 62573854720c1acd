#pragma once
// A browser-like run for the file dialogs: the widget application, the program's settings and
// scripted answers, and a way to answer the dialogs' own file dialogs as a user does.
#include "BrowserFixture.h"
#include "ModalAnswer.h"
#include "WidgetTestApp.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class FileWorksUiFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    BrowserFixture::SetUp();
  }
  // The next file dialog gets the folder and the typed names (several quoted for a multiple
  // choice), then its accept; an empty list cancels it.
  static void answerFileDialog(const QString &aFolder, const QStringList &aNames, QWidget *aOuter)
  {
    WhenModal(
        [aFolder, aNames](QDialog *aDialog) {
          auto *files = qobject_cast<QFileDialog *>(aDialog);
          if (!files || aNames.isEmpty()) {
            aDialog->reject();
            return;
          }
          // The dialog lists a folder on a thread of its own and selects again what was chosen
          // the last time once the listing arrives; typing waits for it, as a user's eyes do. The
          // listing's end is what counts: a folder may be empty or its files hidden by the filter.
          auto *model = files->findChild<QFileSystemModel *>();
          // A folder the dialog listed before (a dialog used again) is not listed anew.
          const QModelIndex before = model ? model->index(aFolder) : QModelIndex();
          bool listed = before.isValid() && !model->canFetchMore(before);
          QMetaObject::Connection loaded;
          if (model && !listed)
            loaded = QObject::connect(model, &QFileSystemModel::directoryLoaded, files,
                                      [&listed, aFolder](const QString &aPath) {
                                        listed = listed || QFileInfo(aPath) == QFileInfo(aFolder);
                                      });
          files->setDirectory(aFolder);
          if (model) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return listed; }, 10000))
                << "the file dialog did not list " << aFolder.toStdString();
            QObject::disconnect(loaded);
          }
          for (QAbstractItemView *view : files->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
              view->clearSelection();
          auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
          name->setText(aNames.size() == 1
                            ? aNames.front()
                            : QStringLiteral("\"") + aNames.join(QStringLiteral("\" \"")) + '"');
          static_cast<QDialog *>(files)->done(QDialog::Accepted);
        },
        aOuter);
  }
  QString write(const QString &aName, const QByteArray &aContent)
  {
    QFile f(dir.filePath(aName));
    f.open(QIODevice::WriteOnly);
    f.write(aContent);
    return f.fileName();
  }

  QTemporaryDir dir;
};
