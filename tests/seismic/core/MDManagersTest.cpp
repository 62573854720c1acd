/*
 * Checks how manager plug-ins are found, loaded, refused and released, and how a loaded manager
 * reads data files and keeps user descriptions. Two paths lead to a manager: Folder plus Scan fill
 * the global list behind MDManagers() from a directory, while other tests build a local
 * TMDManagers and call AddLibrary with one plug-in. Folder has to exist before the scan, because
 * its constructor puts the plug-ins in place and redirects the per-user data directory. The global
 * list and the environment variable are shared by the whole process, so these tests cannot run
 * side by side in threads.
 */
#include "MDFile.h"
#include "MDManager.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The variant fills the %1 of the file name, so "good" gives libtest_md_plugin_good.so in the
// directory set by the build.
QString plugin(const char *variant)
{
  return QStringLiteral(MD_TEST_PLUGIN_DIR "/libtest_md_plugin_%1.so").arg(QLatin1String(variant));
}

// A program folder holding the named plug-ins under new names, and the per-user data folder.
struct Folder {
  QTemporaryDir dir;
  QTemporaryDir user;
  Folder(std::initializer_list<std::pair<const char *, const char *>> files)
  {
    // The variable has to be set before a user file path is asked for, otherwise the tests would
    // read and write the real data folder of whoever runs them. It stays set after the folder is
    // gone, until the next Folder replaces it.
    qputenv("XDG_DATA_HOME", user.path().toLocal8Bit());
    for (const auto &[variant, name] : files) {
      const QString to = dir.filePath(QLatin1String(name));
      // The variant "random" has no built plug-in behind it. It writes 4096 equal bytes under a
      // library name, to give the loader a file it cannot open as a library.
      if (QLatin1String(variant) == QLatin1String("random")) {
        QFile f(to);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, '\x5a'));
      } else {
        QFile::copy(plugin(variant), to);
      }
    }
  }
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

struct Scan {
  TPelorUnitsList mains;
  explicit Scan(const Folder &folder)
  {
    // MDManagers() gives a reference to the global pointer, so it can be deleted and reset here.
    // Deleting null does nothing, which covers the first scan. Without the reset, managers of an
    // earlier test could be counted in this one.
    delete MDManagers();
    MDManagers() = nullptr;
    LoadManagerLibraries(folder.dir.path(), &mains);
  }
  ~Scan()
  {
    // The destructor body runs before the member mains is destroyed, so the managers go while the
    // units list they were loaded with still exists.
    delete MDManagers();
    MDManagers() = nullptr;
  }
  TMDManagers &list() { return *MDManagers(); }
};

} // namespace

TEST(MDManagers, ForeignAndDamagedLibrariesAreNamedAndSkipped)
{
  {
    Folder empty({});
    Scan scan(empty);
    ASSERT_NE(MDManagers(), nullptr);
    EXPECT_EQ(scan.list().Count(), 0);
    EXPECT_TRUE(scan.list().LoadErrors.isEmpty());
  }
  {
    // A library that is no manager plug-in is passed over without an error entry, unlike the
    // damaged ones below.
    Folder foreign({{"nogm", "libres.so"}});
    Scan scan(foreign);
    EXPECT_EQ(scan.list().Count(), 0);
    EXPECT_TRUE(scan.list().LoadErrors.isEmpty());
  }
  // The new names fix the alphabetical order: good comes before dup, so dup is the one refused for
  // a taken ID, and the errors are expected in the same order a_bad, c_dup, libx.
  Folder mixed({{"badxml", "a_bad.so"}, {"good", "b_good.so"}, {"dup", "c_dup.so"}, {"random", "libx.so"}});
  Scan scan(mixed);
  ASSERT_EQ(scan.list().Count(), 1);
  EXPECT_EQ(scan.list().Manager(0)->Name(), QStringLiteral("Test"));
  const QStringList &errors = scan.list().LoadErrors;
  ASSERT_EQ(errors.size(), 3) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("a_bad.so: the manager text is no XML")));
  EXPECT_TRUE(errors[1].startsWith(QStringLiteral("c_dup.so: the ID of manager Copy is taken")));
  EXPECT_TRUE(errors[2].startsWith(QStringLiteral("libx.so: ")));
  EXPECT_TRUE(errors[2].contains(QStringLiteral("libx.so"), Qt::CaseInsensitive));
  // The prefix has 9 characters, so the entry needs at least 15: a real reason has to follow the
  // file name.
  EXPECT_GT(errors[2].size(), QStringLiteral("libx.so: ").size() + 5);
}

TEST(MDManagers, GoodPluginGivesItsManagerDescriptionsAndMethods)
{
  Folder folder({});
  TPelorUnitsList mains;
  TMDManagers list(&mains);
  EXPECT_EQ(list.AddLibrary(plugin("good")), 1);
  ASSERT_EQ(list.Count(), 1);
  TMDManager *m = list.Manager(0);
  EXPECT_EQ(m->Filter.Count(), 1);
  ASSERT_EQ(m->Count(), 3);
  // The "Calc_Method" text is only a key handed back to the exported getter.
  auto lastKey = reinterpret_cast<uint32_t (*)()>(m->Library->resolve("LastKey"));
  ASSERT_NE(lastKey, nullptr);
  EXPECT_EQ(lastKey(), 4201004u);

  auto *twice = static_cast<TMDObjectInfo *>(m->GetItemID(-32));
  // This description names a method the plug-in does not supply. It is still listed, but with no
  // method, parents or variables.
  auto *lost = static_cast<TMDObjectInfo *>(m->GetItemID(-48));
  ASSERT_TRUE(twice && lost);
  EXPECT_TRUE(twice->CalcMethod.Assigned());
  EXPECT_EQ(twice->ParentsList, std::vector<int32_t>{-16});
  EXPECT_FALSE(lost->CalcMethod.Assigned());
  EXPECT_TRUE(lost->ParentsList.empty());
  EXPECT_TRUE(lost->VariablesList.isEmpty());
  EXPECT_TRUE(m->IsShortcut(QStringLiteral("t"), 0));
  EXPECT_EQ(m->VariableIndex(QStringLiteral("D"), 0), 0);
  EXPECT_THROW(m->CopyObject(), EMDError);
}

TEST(MDManagers, LoadFileTakesTheAskedBlockAndRunsPluginMethods)
{
  Folder folder({});
  const QString data = folder.dir.filePath(QStringLiteral("rec.tst"));
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("line one\nline two\n");
  }
  TPelorUnitsList mains;
  TMDManagers list(&mains);
  ASSERT_EQ(list.AddLibrary(plugin("good")), 1);
  TMDManager *m = list.Manager(0);
  EXPECT_FALSE(m->SupportsFile(QStringLiteral("rec.geo")));
  // The caller owns the returned block. Both block pointers are declared after the list, so they
  // are destroyed before the managers.
  std::unique_ptr<TMDObjectsBlock> first(list.LoadFile(data));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ValuesCount(), 1);

  // Blocks are numbered from 0: index 1 gives the one named "second", and index 2 is past the end
  // and gives null.
  std::unique_ptr<TMDObjectsBlock> block(m->LoadFile(data, 1));
  ASSERT_TRUE(block);
  EXPECT_EQ(block->Name(), QStringLiteral("second"));
  EXPECT_EQ(block->ValuesCount(), 3);
  EXPECT_TRUE(m->Blocks().IsObject(block.get()));
  ASSERT_EQ(block->Count(), 1);
  EXPECT_EQ(block->Item(0)->Data, (TMDData{1, 2, 3}));
  ASSERT_TRUE(block->Lines);
  EXPECT_EQ(*block->Lines, (QStringList{QStringLiteral("line one"), QStringLiteral("line two")}));
  ASSERT_TRUE(block->Sections);
  EXPECT_EQ((*block->Sections)[0]->Name, QStringLiteral("Header"));
  EXPECT_EQ(m->LoadFile(data, 2), nullptr);

  // The description has -16 as its parent, so the new object takes its input from the block's own
  // data. Activating it turns 1, 2, 3 into 2, 4, 6.
  const int index = block->CreateObjectFromInfo(static_cast<TMDObjectInfo *>(m->GetItemID(-32)));
  ASSERT_GE(index, 0);
  TMDObject *twice = block->Item(index);
  ASSERT_EQ(twice->ObjectType(), mdoCalc);
  twice->Activate();
  EXPECT_EQ(twice->Data, (TMDData{2, 4, 6}));
}

TEST(MDManagers, TwoManagersShareTheirLibrary)
{
  Folder folder({});
  TPelorUnitsList mains;
  TMDManagers list(&mains);
  ASSERT_EQ(list.AddLibrary(plugin("twin")), 2);
  // A weak pointer does not keep the library alive, so it shows when the last manager has let go.
  // The second Remove(0) takes the other manager, which has moved down to index 0.
  std::weak_ptr<QLibrary> library = list.Manager(0)->Library;
  list.Remove(0);
  ASSERT_FALSE(library.expired());
  EXPECT_TRUE(library.lock()->isLoaded());
  EXPECT_NE(library.lock()->resolve("SupportsFile"), nullptr);
  list.Remove(0);
  EXPECT_TRUE(library.expired());
}

TEST(MDManagers, UserFileKeepsRegisteredDescriptionsAndGroups)
{
  Folder folder({{"good", "calc.so"}});
  QString userFile;
  QUuid registered;
  {
    // Each scan builds the managers anew, so whatever a later scan finds beyond the plug-in's own
    // three descriptions must have come from the user file.
    Scan scan(folder);
    ASSERT_EQ(scan.list().Count(), 1);
    TMDManager *m = scan.list().Manager(0);
    userFile = m->UserFileName();
    EXPECT_EQ(userFile, QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("calc.umgr")));
    EXPECT_TRUE(userFile.startsWith(folder.user.path()));

    TMDObjectsBlock block(m);
    TMDObject *o = block.CreateNewObject(mdoFormula);
    o->SetNewName(QStringLiteral("Half"));
    o->Shortcut = QStringLiteral("H");
    o->Variable = QStringLiteral("2h");
    QString warnings;
    // A refused description leaves no trace on disk: the file appears only after the valid
    // registration below, which brings the count from 3 to 4.
    EXPECT_EQ(m->RegisterInfo(o, warnings), QStringLiteral("Incorrect Variable Name (2h)"));
    EXPECT_FALSE(QFile::exists(userFile));
    o->Variable = QStringLiteral("h");
    o->Formula = QStringLiteral("d/2");
    EXPECT_EQ(m->RegisterInfo(o, warnings), QString());
    ASSERT_TRUE(QFile::exists(userFile));
    ASSERT_EQ(m->Count(), 4);
    registered = o->GUID();
    TMDObjectsGroup *group = block.CreateNewGroup(QStringLiteral("Mine"));
    group->Add(o);
    m->RegisterGroup(group);
    EXPECT_EQ(m->GroupTemplates().Count(), 1);
  }
  {
    Scan scan(folder);
    TMDManager *m = scan.list().Manager(0);
    ASSERT_EQ(m->Count(), 4);
    auto *info = static_cast<TMDObjectInfo *>(m->GetItemGUID(registered));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Formula, QStringLiteral("d/2"));
    EXPECT_EQ(info->Variable, QStringLiteral("h"));
    ASSERT_EQ(m->GroupTemplates().Count(), 1);
    EXPECT_EQ(m->GroupTemplates()[0]->Name(), QStringLiteral("Mine"));
    // Descriptions that come with the plug-in cannot be deleted, those added by the user can.
    EXPECT_FALSE(m->RegisterDeleteInfo(static_cast<TMDObjectInfo *>(m->GetItemID(-16))));
    EXPECT_TRUE(m->RegisterDeleteInfo(info));
    EXPECT_EQ(m->Count(), 3);
  }
  // The third scan shows that the deletion was saved too, and the file no longer holds the formula
  // text.
  Scan scan(folder);
  EXPECT_EQ(scan.list().Manager(0)->Count(), 3);
  QFile f(userFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("d/2"));
}
