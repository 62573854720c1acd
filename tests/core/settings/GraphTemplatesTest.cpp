/*
 * Checks how page settings are saved to a template file, read back and validated. Templates come
 * either from SaveToTemplate or from XML that the fixture writes by hand, the latter to get broken
 * or older content. LoadFromTemplate fills a TCPT_CFG section by section and reports problems
 * through the scripted interaction, while ValidateTemplate only judges a file and hands out its
 * description. Each load goes into a fresh TCPT_CFG, so a value that differs from its default must
 * come from the file.
 */
#include "GraphTemplates.h"

#include "CPT_CFG.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class GraphTemplates : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // Only the path is made here; the file appears when a test writes or saves it.
    file = dir.filePath(QStringLiteral("page.xtem"));
  }

  void Write(const QByteArray &content)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  // Wraps sections in a valid template root. The arguments are pasted in as they are, so they have
  // to be well-formed XML already; the defaults give a template that loads and validates.
  void WriteTemplate(const QByteArray &sections, const QByteArray &description = "Wide page",
                     const QByteArray &version = "CPT-006")
  {
    Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PentaraTemplate AppName=\"Pentara\" ConfigVersion=\"" +
          version + "\" Description=\"" + description + "\">" + sections + "</PentaraTemplate>");
  }

  // Only the texts, so that a test can compare the whole list at once and notice surplus messages.
  QStringList Messages() const
  {
    QStringList texts;
    for (const auto &shown : interaction.shown)
      texts << shown.text;
    return texts;
  }

  QTemporaryDir dir;
  QString file;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(GraphTemplates, SavedTemplateAppliesItsSectionsOnly)
{
  TCPT_CFG source;
  source.BarWidth = 17.0;
  source.DepthAxisScale = 200;
  source.SoilBarDescriptionFont = TFont(QStringLiteral("Arial"), 9, clBlue);
  // Field 55 is there to be dropped: after the round trip only 1 and 100 are left.
  source.DistinguishFields = {1, 100, 55};
  ASSERT_TRUE(cfgfile::SaveToTemplate(source, file, QStringLiteral("Wide page")));
  ASSERT_EQ(source.TemplateList.Count(), 1);
  // The same file in other letters only renames the entry.
  const QString otherCase = dir.path() + QStringLiteral("/PAGE.XTEM");
  ASSERT_TRUE(cfgfile::SaveToTemplate(source, otherCase, QStringLiteral("Renamed")));
  ASSERT_EQ(source.TemplateList.Count(), 1);
  EXPECT_EQ(source.TemplateList.Get(0)->Description, QStringLiteral("Renamed"));

  xml::Document document;
  // Read through the second path, which exists whether or not the file system tells upper from
  // lower case.
  ASSERT_TRUE(document.loadFromFile(otherCase));
  EXPECT_EQ(document.root()->name(), QStringLiteral("PentaraTemplate"));
  EXPECT_EQ(document.root()->childCount(), 16);
  // The favourite header fields are no part of a page template.
  EXPECT_EQ(document.root()->findChild(u"CPT_Favorities_Header"), nullptr);

  TCPT_CFG target;
  ASSERT_TRUE(cfgfile::LoadFromTemplate(target, otherCase));
  EXPECT_EQ(target.BarWidth, 17.0);
  EXPECT_EQ(target.DepthAxisScale, 200);
  EXPECT_EQ(target.SoilBarDescriptionFont, source.SoilBarDescriptionFont);
  EXPECT_EQ(target.DistinguishFields, (std::vector<int>{1, 100}));
  EXPECT_EQ(target.TemplateDescription, QStringLiteral("Renamed"));
  EXPECT_TRUE(interaction.shown.empty());

  QString description;
  EXPECT_TRUE(cfgfile::ValidateTemplate(otherCase, description));
  EXPECT_EQ(description, QStringLiteral("Renamed"));
}

TEST_F(GraphTemplates, BrokenSectionIsReportedByNumberAndTheRestIsRead)
{
  struct Case {
    QByteArray section;
    QString message;
  };
  // The number in the message stands for the section, not for a count: each case has a single
  // error, yet the numbers run from 1 to 15.
  const Case cases[] = {
      {"<Channels ShowChannelNumbersInDescriptions=\"maybe\"/>", QStringLiteral("Load template error 1")},
      {"<Table_settings><TableRowCount>four</TableRowCount></Table_settings>",
       QStringLiteral("Load template error 4")},
      {"<SoilBar_settings><BarWidth>wide</BarWidth></SoilBar_settings>",
       QStringLiteral("Load template error 10")},
      {"<Scale_settings><DepthAxisScale>1:200</DepthAxisScale></Scale_settings>",
       QStringLiteral("Load template error 13")},
      {"<Other_display_settings><DepthUnit>7</DepthUnit></Other_display_settings>",
       QStringLiteral("Load template error 15")},
  };
  for (const Case &c : cases) {
    interaction.shown.clear();
    // The sound legend section follows the broken one, so a width of 33 proves that reading went
    // on.
    WriteTemplate(c.section +
                  "<SoilBar_Legend_settings><LegendBoxWidth>33</LegendBoxWidth></SoilBar_Legend_settings>");
    TCPT_CFG cfg;
    EXPECT_TRUE(cfgfile::LoadFromTemplate(cfg, file));
    EXPECT_EQ(Messages(), QStringList{c.message}) << c.section.data();
    EXPECT_EQ(cfg.LegendBoxWidth, 33.0);
  }
}

TEST_F(GraphTemplates, UnreadableTemplateIsReportedNotThrown)
{
  for (const QByteArray &content :
       {QByteArray(), QByteArray("<PentaraTemplate ConfigVersion=\"CPT-006\"><Chan")}) {
    Write(content);
    interaction.shown.clear();
    TCPT_CFG cfg;
    EXPECT_FALSE(cfgfile::LoadFromTemplate(cfg, file));
    EXPECT_EQ(interaction.shown.size(), 1u);
    // Preset, so that the check below shows that a failed validation empties the text.
    QString description = QStringLiteral("x");
    EXPECT_FALSE(cfgfile::ValidateTemplate(file, description));
    EXPECT_TRUE(description.isEmpty());
  }
}

TEST_F(GraphTemplates, ForeignOrUndescribedTemplates)
{
  QString description;
  WriteTemplate("<Scale_settings><DepthAxisScale>50</DepthAxisScale></Scale_settings>", "", "CPT-006");
  TCPT_CFG cfg;
  // An empty description does not stop a template from loading, but it does fail validation.
  EXPECT_TRUE(cfgfile::LoadFromTemplate(cfg, file));
  EXPECT_EQ(cfg.DepthAxisScale, 50);
  EXPECT_EQ(cfg.TemplateDescription, QStringLiteral(""));
  EXPECT_FALSE(cfgfile::ValidateTemplate(file, description));

  WriteTemplate("<Scale_settings><DepthAxisScale>60</DepthAxisScale></Scale_settings>", "Old", "CPT-004");
  TCPT_CFG refused;
  EXPECT_FALSE(cfgfile::LoadFromTemplate(refused, file));
  // A refused version changes no settings, so the scale keeps its default of 100 and not 60; only
  // the version found is taken over.
  EXPECT_EQ(refused.DepthAxisScale, 100);
  EXPECT_EQ(refused.ConfigVersion, QStringLiteral("CPT-004"));
  EXPECT_FALSE(cfgfile::ValidateTemplate(file, description));

  WriteTemplate("<Channels><Channel_1 Name=\"Old cone\" Number=\"1\" Defined=\"-1\"/></Channels>", "Old",
                "CPT-005");
  TCPT_CFG old;
  // CPT-005 is the older version that is still accepted, both for loading and for validation.
  EXPECT_TRUE(cfgfile::LoadFromTemplate(old, file));
  EXPECT_EQ(old.ChannelsSettings.GetByNumber(1)->Name, QStringLiteral("Old cone"));
  EXPECT_TRUE(cfgfile::ValidateTemplate(file, description));
  EXPECT_EQ(description, QStringLiteral("Old"));
}

} // namespace
