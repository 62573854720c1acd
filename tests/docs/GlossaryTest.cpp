// The maintainers' pages stay in step with the code: every public type of the data model and the
// settings has a glossary entry, and the README leads to both pages.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString kSource = QStringLiteral(SUITE_SOURCE_DIR);

QString readText(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString withoutComments(QString text)
{
  static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression line(QStringLiteral("//[^\\n]*"));
  return text.remove(block).remove(line);
}

// The classes, structs and enumerations a folder's headers define (forward declarations excluded).
QSet<QString> definedTypes(const QString &folder)
{
  static const QRegularExpression definition(QStringLiteral(
      "\\b(?:enum\\s+class|enum\\s+struct|class|struct|enum)\\s+([A-Za-z_]\\w*)\\s*(?:final\\s*)?"
      "(?::[^;{}()]*)?\\{"));
  QSet<QString> names;
  const QDir dir(folder);
  for (const QString &header : dir.entryList({QStringLiteral("*.h")}, QDir::Files)) {
    const QString text = withoutComments(readText(dir.filePath(header)));
    for (auto it = definition.globalMatch(text); it.hasNext();)
      names.insert(it.next().captured(1));
  }
  return names;
}

// The names a glossary explains: the first cell of a table row, written as code.
QSet<QString> glossaryEntries(const QString &glossary)
{
  static const QRegularExpression row(QStringLiteral("^\\|\\s*`([A-Za-z_]\\w*)`"),
                                      QRegularExpression::MultilineOption);
  QSet<QString> names;
  for (auto it = row.globalMatch(glossary); it.hasNext();)
    names.insert(it.next().captured(1));
  return names;
}

QStringList missingEntries(const QStringList &folders, const QString &glossary)
{
  const QSet<QString> entries = glossaryEntries(glossary);
  QStringList missing;
  for (const QString &folder : folders)
    for (const QString &name : definedTypes(folder))
      if (!entries.contains(name))
        missing << QStringLiteral("%1 (%2)").arg(name, QDir(kSource).relativeFilePath(folder));
  missing.sort();
  return missing;
}

} // namespace

TEST(Glossary, EveryPublicModelAndSettingsTypeHasAnEntry)
{
  const QString glossary = readText(kSource + QStringLiteral("/docs/GLOSSARY.md"));
  ASSERT_FALSE(glossary.isEmpty()) << "docs/GLOSSARY.md is missing";
  const QStringList folders{kSource + QStringLiteral("/core/model"),
                            kSource + QStringLiteral("/core/settings")};
  ASSERT_GT(definedTypes(folders[0]).size(), 100) << "the header scan found too few types to be trusted";
  const QStringList missing = missingEntries(folders, glossary);
  EXPECT_TRUE(missing.isEmpty()) << "types without a row in docs/GLOSSARY.md: "
                                 << missing.join(QStringLiteral(", ")).toStdString();
}

// The scan that the check above relies on: a new type is reported by name, whatever form its
// definition takes, and declarations or commented-out code are not types.
TEST(Glossary, ANewTypeWithoutAnEntryIsNamed)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile header(dir.filePath(QStringLiteral("New.h")));
  ASSERT_TRUE(header.open(QIODevice::WriteOnly));
  header.write("#pragma once\n"
               "class TForward;\n"
               "struct TListed {\n  enum TNested { nA, nB };\n};\n"
               "class TWarstwa final : public TListed\n{\n};\n"
               "enum class TRodzaj : unsigned char { rA };\n"
               "template <class T> struct TSzablon {\n  T Value;\n};\n"
               "// struct TCommented {\n"
               "/* class TBlock { */\n"
               "void Use(struct TListed *listed);\n");
  header.close();
  const QString glossary = QStringLiteral("| name | meaning |\n|---|---|\n| `TListed` | listed |\n"
                                          "text that mentions `TNested` outside a table\n");
  const QStringList missing = missingEntries({dir.path()}, glossary);
  QStringList names;
  for (const QString &entry : missing)
    names << entry.section(u' ', 0, 0);
  EXPECT_EQ(names, (QStringList{"TNested", "TRodzaj", "TSzablon", "TWarstwa"}));
}

TEST(Glossary, TheReadmeLeadsToTheMaintainersPages)
{
  const QString readme = readText(kSource + QStringLiteral("/README.md"));
  for (const char *page : {"docs/GLOSSARY.md", "docs/ARCHITECTURE.md"}) {
    EXPECT_TRUE(readme.contains(QLatin1String(page))) << page;
    EXPECT_TRUE(QFile::exists(kSource + u'/' + QLatin1String(page))) << page;
  }
}
