/*
 * Pins down how a seismic record turns codes into text, builds its identifier, sorts, measures
 * time and frequency, loads from a file and survives a save. Small cases set fields on a
 * TestRecord and compare results with literal values. The round-trip tests pass a record through
 * SaveToXML and read the element into a fresh TSCData. With a null archive the samples travel as
 * hex text inside the XML; with an archive they travel as separate streams, which must be
 * compressed before they can be reopened.
 */
#include "SCData.h"
#include "PelorCompression.h"
#include "RecordFiles.h"
#include "SCRecordFiles.h"
#include "XmlDom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Marks a value that is not set, such as an unknown depth or offset. NaN is unequal even to
// itself, so results are tested with isnan instead of EXPECT_EQ.
const double NaN = std::nan("");
}

TEST(SCData, TextConversions)
{
  EXPECT_EQ(PolarizationToStr(0x81), u"Left");
  EXPECT_EQ(PolarizationToStr(9), u"not recognized");
  EXPECT_EQ(WaveTypeToStr(2), u"P");
  EXPECT_EQ(WaveTypeToStr(4), u"not recognized");
  EXPECT_EQ(AnalysisTypeToStr(1), u"Anti-Alias Filter");
  // Lookup from text ignores case. Text that matches nothing gives a fallback value, not an error:
  // scwtUnknown for a wave type, scaFull for an analysis type.
  EXPECT_EQ(StrToWaveType(QStringLiteral("s")), scwtS);
  EXPECT_EQ(StrToWaveType(QStringLiteral("x")), scwtUnknown);
  EXPECT_EQ(StrToPolarization(QStringLiteral("RIGHT")), scpRight);
  EXPECT_EQ(StrToAnalysisType(QStringLiteral("fft")), scaFFT);
  EXPECT_EQ(StrToAnalysisType(QStringLiteral("none")), scaFull);
  const QList<TSCNamedValue> polarizations = FillPolarizations();
  ASSERT_EQ(polarizations.size(), 5);
  EXPECT_EQ(polarizations[3].Text, u"No");
  EXPECT_EQ(polarizations[3].Value, 3);
}

TEST(SCData, IdentifierNamesKindDepthAndRepeat)
{
  struct Case {
    TSCWaveType type;
    TSCPolarization polarization;
    TSCACISData axis;
    double depth;
    int testNo;
    const char *expected;
  };
  const Case cases[] = {
      {scwtS, scpLeft, scACI_X, 12.5, 2, "12.50 m <X (2)"},
      {scwtS, scpRight, scACI_None, 3.0, 0, "3.00 m >"},
      {scwtP, scpNo, scACI_None, NaN, 0, "? ^"},
      {scwtS, scpNo, scACI_Y, 1.0, 0, "1.00 m -?Y"},
      {scwtS, scpUnknown, scACI_None, 1.0, 0, "1.00 m -?"},
      {scwtOther, scpLeft, scACI_None, 1.0, 1, "1.00 m ?? (1)"},
  };
  for (const Case &c : cases) {
    TestRecord r;
    r.SetKind(c.type, c.polarization);
    r.ACI_XY = c.axis;
    r.SetDepth(c.depth);
    r.TestNo = c.testNo;
    EXPECT_EQ(r.GetIdentifier(1.0, QStringLiteral("m"), false).toStdString(), c.expected);
  }
  EXPECT_EQ(GetIdentifier(nullptr, 1.0, QStringLiteral("m"), false), u"*");

  TestRecord r;
  r.SetKind(scwtS, scpLeft);
  r.SetDepth(12.5);
  r.SetHoleName(QStringLiteral("HOLE1"));
  r.SetFileName(QStringLiteral("/data/site/HOLE1_S12_5L.aci"));
  // The first argument scales the depth before it is printed with two decimals: 12.5 * 100 =
  // 1250.00. The last argument asks for the long form, which appends the hole name, the short file
  // name and the full path.
  EXPECT_EQ(r.GetIdentifier(100.0, QStringLiteral("cm"), true).toStdString(),
            "1250.00 cm < _|_ HOLE1 _|_ HOLE1_S12_5L.aci (/data/site/HOLE1_S12_5L.aci)");
}

TEST(SCData, WaveLineAndSortOrder)
{
  TestRecord r;
  r.SetDepth(12.0);
  r.SetOffsets(3.0, 4.0);
  r.SetKind(scwtS, scpLeft);
  // An S wave uses both offsets: sqrt(12² + 3² + 4²) = sqrt(169) = 13. A P wave leaves out the
  // second one, sqrt(144 + 9) = sqrt(153), and another wave type returns the depth alone.
  EXPECT_DOUBLE_EQ(r.WaveLine(), 13.0);
  r.SetKind(scwtP, scpNo);
  EXPECT_DOUBLE_EQ(r.WaveLine(), std::sqrt(153.0));
  r.SetKind(scwtOther, scpNo);
  EXPECT_DOUBLE_EQ(r.WaveLine(), 12.0);

  struct Case {
    TSCWaveType type;
    TSCPolarization polarization;
    TSCACISData axis;
    int order;
  };
  // P ranks first whatever its polarization and axis say. S waves follow, left before right before
  // none, with the axis deciding inside a polarization: left is 2 without an axis and 4 with Y. An
  // unknown wave comes last.
  const Case cases[] = {{scwtP, scpLeft, scACI_X, 1}, {scwtS, scpLeft, scACI_None, 2},
                        {scwtS, scpLeft, scACI_Y, 4}, {scwtS, scpRight, scACI_X, 6},
                        {scwtS, scpNo, scACI_X, 8},   {scwtUnknown, scpLeft, scACI_None, 9}};
  for (const Case &c : cases) {
    TestRecord s;
    s.SetKind(c.type, c.polarization);
    s.ACI_XY = c.axis;
    EXPECT_EQ(s.SortOrder(), c.order) << int(c.type) << int(c.polarization) << int(c.axis);
  }
}

TEST(SCData, RecordsSortWithoutDepthFirstThenByDepthThenByKind)
{
  TestRecord none, shallowRight, shallowP, deep;
  none.SetKind(scwtS, scpLeft);
  shallowRight.SetKind(scwtS, scpRight);
  shallowRight.SetDepth(1.0);
  shallowP.SetKind(scwtP, scpNo);
  shallowP.SetDepth(1.0);
  deep.SetKind(scwtP, scpNo);
  deep.SetDepth(2.0);
  // A record whose depth was never set goes ahead of one with a depth. Kind breaks ties only at
  // equal depth, so the S record at 1.0 still precedes the P record at 2.0.
  EXPECT_LT(CompareRecords(&none, &deep), 0);
  EXPECT_GT(CompareRecords(&deep, &none), 0);
  EXPECT_LT(CompareRecords(&shallowP, &shallowRight), 0);
  EXPECT_LT(CompareRecords(&shallowRight, &deep), 0);
  EXPECT_EQ(CompareRecords(&deep, &deep), 0);
}

TEST(SCData, TimeLengthCountsSamplesAndNeverOutrunsThem)
{
  TestRecord r;
  r.SetInterval(0.001);
  QList<double> samples(1001, 1.0);
  r.SetSamples(samples);
  r.SetCount(1000);
  // Time runs from the first to the last sample, so 1000 samples in use span 999 steps of 0.001,
  // while the 1001 held span 1000 steps. The lowest frequency is 1 / (1000 * 0.001) = 1 and the
  // highest is 1 / (2 * 0.001) = 500.
  EXPECT_DOUBLE_EQ(r.TimeLength(), 0.999);
  EXPECT_DOUBLE_EQ(r.TimeLengthAll(), 1.0);
  EXPECT_DOUBLE_EQ(r.FreqMin(), 1.0);
  EXPECT_DOUBLE_EQ(r.FreqMax(), 500.0);
  EXPECT_TRUE(std::isnan(r.GetTimeFreq(2)));

  r.SetTimeLength(0.1005); // 100.5 steps round to 100 (ties to even), +1, down to even
  EXPECT_EQ(r.Count(), 100);
  // 5.0 / 0.001 asks for about 5000 samples; the 1001 held set the limit, and rounding down to
  // even leaves 1000.
  r.SetTimeLength(5.0); // beyond the samples held
  EXPECT_EQ(r.Count(), 1000);
  r.SetTimeLength(NaN);
  EXPECT_EQ(r.Count(), 1000);
  // With an interval of zero or NaN there is no step to divide by, so the count stays put. At
  // 0.001 the same length would have given 50, which is why 1000 here shows that the call changed
  // nothing.
  r.SetInterval(0.0);
  r.SetTimeLength(0.05);
  EXPECT_EQ(r.Count(), 1000);
  r.SetInterval(NaN);
  r.SetTimeLength(0.05);
  EXPECT_EQ(r.Count(), 1000);
  // SetCount is also limited by the samples held but does not round to even, hence 1001 and not
  // 1000.
  r.SetCount(5000);
  EXPECT_EQ(r.Count(), 1001);

  // Without samples the results are 0, not a negative length or a division by zero.
  TestRecord empty;
  EXPECT_EQ(empty.TimeLength(), 0.0);
  EXPECT_EQ(empty.FreqMin(), 0.0);
}

TEST(SCData, LoadFileChoosesTheReaderAndTagsItsResult)
{
  QTemporaryDir dir;
  const QDir d(dir.path());
  TSCData r;
  const QString txt = recordfiles::write(d, QStringLiteral("x.txt"), "1 2 3\n");
  // The text after the first bar is not part of the path: LoadString keeps the whole argument and
  // FileName only the part before it. A failed load still records both, along with the error in
  // LoadErrors.
  EXPECT_EQ(r.LoadFile(txt + QStringLiteral("|1|2"), nullptr), -1);
  EXPECT_EQ(r.LoadString, txt + QStringLiteral("|1|2"));
  EXPECT_EQ(r.FileName(), txt);
  EXPECT_TRUE(std::isnan(r.Depth()));
  EXPECT_EQ(r.LoadErrors, -1);

  const QString noPolarization =
      recordfiles::writeAci(d, QStringLiteral("P12_5.aci"), "0.02 10 12.5 0.5 0", "1 2 3");
  // LoadFile tags the result of the reader in the top byte. The reader's -4 is 0xFFFFFFFC; its
  // lower three bytes stay and the top one becomes 0x81. The cast is needed because that constant
  // does not fit a positive 32-bit int.
  EXPECT_EQ(r.LoadACI(noPolarization), -4);
  EXPECT_EQ(r.LoadFile(noPolarization, nullptr), std::int32_t(0x81FFFFFC));

  const QString emptyThird =
      recordfiles::writeAci(d, QStringLiteral("H_P12_5N.aci"), "0.02 10 12.5 0.5 0", "");
  EXPECT_EQ(r.LoadFile(emptyThird, nullptr), 0x01FF0000);
  EXPECT_EQ(r.Count(), 0);

  // An odd number of samples keeps them all, with an even count in use.
  UniaxialMode = true;
  const QString odd = recordfiles::writeAci(d, QStringLiteral("H_S2L.aci"), "0.02 10 2 0.5 0", "1 2 3 4 5");
  EXPECT_EQ(r.LoadFile(odd, nullptr), 0);
  // UniaxialMode is a global that later tests would inherit. The check above is an EXPECT, so a
  // wrong result still reaches this reset.
  UniaxialMode = false;
  EXPECT_EQ(r.Data.size(), 5);
  EXPECT_EQ(r.Count(), 4);
}

TEST(SCData, RecordElementRoundTripsWithoutAnArchive)
{
  TestRecord s;
  s.SetFileName(QStringLiteral("/x/H_S1L.aci"));
  s.SetHoleName(QStringLiteral("H"));
  s.SetKind(scwtS, scpLeft);
  s.ACI_XY = scACI_Y;
  s.SetDepth(1.25);
  s.SetInterval(0.00002);
  s.SetOffsets(0.5, NaN);
  s.SetDateTime(46375.4375); // 2026-12-19 10:30
  s.TestNo = 3;
  // Fills in the eight samples that the checks below count on. The interval is set again
  // afterwards, and 8 samples at 0.001 put the spectrum bins 1 / 0.008 = 125 Hz apart.
  MakeWorkedExample(s);
  s.SetInterval(0.001);
  s.PelorBessel(0.0, 1e6);
  s.Filters().Add(true, 200.0, 300.0, QStringLiteral("band"));

  xml::Element root(QStringLiteral("Records"));
  xml::Element *e = s.SaveToXML(4, &root, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->attribute(u"Index"), u"4");
  // An offset of NaN is written as no element at all, and its absence reads back as NaN.
  EXPECT_EQ(e->findChild(u"Y"), nullptr);
  // Eight samples of 8 bytes each, two hex digits to a byte: 128 characters.
  EXPECT_EQ(e->findChild(u"Data")->findChild(u"dat")->text().size(), 8 * 8 * 2);

  TSCData back;
  EXPECT_EQ(back.LoadFromXML(e, nullptr), 4);
  EXPECT_EQ(back.FileName(), s.FileName());
  EXPECT_EQ(back.HoleName(), u"H");
  EXPECT_EQ(back.Polarization(), scpLeft);
  EXPECT_EQ(back.ACI_XY, scACI_Y);
  EXPECT_EQ(back.TestNo, 3);
  EXPECT_DOUBLE_EQ(back.Depth(), 1.25);
  EXPECT_DOUBLE_EQ(back.XOffset(), 0.5);
  EXPECT_TRUE(std::isnan(back.YOffset()));
  // The date is a day number, where .4375 of a day is 10:30. The tolerance of 1e-9 days is under a
  // tenth of a millisecond.
  EXPECT_NEAR(back.DateTime(), 46375.4375, 1e-9);
  EXPECT_EQ(back.Data, s.Data);
  ASSERT_EQ(back.Spectrum.size(), s.Spectrum.size());
  for (qsizetype k = 0; k < s.Spectrum.size(); ++k) {
    // Exact comparison is right here, because the spectrum travels as the bytes of its doubles and
    // not as rounded decimals.
    EXPECT_EQ(back.Spectrum[k].a, s.Spectrum[k].a);
    EXPECT_EQ(back.Spectrum[k].b, s.Spectrum[k].b);
  }
  ASSERT_EQ(back.Filters().Count(), 1);
  // The filtered samples are rebuilt from the stored spectrum and filters.
  ASSERT_EQ(back.Filtered.size(), 8);
  // At sample 0 the mean gives 1, bin 1 gives 0 and bin 2 gives 2, so the band yields 3.0. The
  // unfiltered sample is 3.25, the rest coming from the last bin, which the band leaves out.
  EXPECT_NEAR(back.Filtered[0], 3.0, 1e-12);

  // A P record keeps no polarization or axis.
  TestRecord p;
  p.SetKind(scwtP, scpLeft);
  p.ACI_XY = scACI_X;
  xml::Element *pe = p.SaveToXML(0, &root, nullptr);
  EXPECT_EQ(pe->findChild(u"Polarization"), nullptr);
  EXPECT_EQ(pe->findChild(u"ACI_XY"), nullptr);
  EXPECT_EQ(pe->findChild(u"Data"), nullptr);
  TSCData pBack;
  // Set beforehand so that the check below proves that loading clears the axis when the element is
  // missing, and does not merely leave the default.
  pBack.ACI_XY = scACI_X;
  pBack.LoadFromXML(pe, nullptr);
  EXPECT_EQ(pBack.Polarization(), scpUnknown);
  EXPECT_EQ(pBack.ACI_XY, scACI_None);
}

TEST(SCData, LoadedRecordWithoutFiltersSharesItsRawArray)
{
  TestRecord s;
  MakeWorkedExample(s);
  s.PelorBessel(0.0, 1e6);
  auto zip = TPelorCompression::CreateArchive(watZip);
  xml::Element root(QStringLiteral("Records"));
  xml::Element *e = s.SaveToXML(0, &root, zip.get());
  EXPECT_EQ(e->findChild(u"Data"), nullptr);
  EXPECT_EQ(e->findChild(u"Filters"), nullptr);
  // The stream can be opened for reading only after this step. The item names carry the index
  // given to SaveToXML, so record 0 has its spectrum in Data\0.spec.
  zip->Compress(1);
  auto unzip = TPelorCompression::CreateDecompression(zip->CompressedStream(), watZip);
  ASSERT_NE(unzip->GetStream(QStringLiteral("Data\\0.spec")), nullptr);

  TSCData back;
  back.LoadFromXML(e, unzip.get());
  ASSERT_EQ(back.Data.size(), 8);
  EXPECT_EQ(back.Spectrum.size(), 5);
  // Compares addresses, not values: with nothing to filter out, both lists share one buffer.
  // constData matters, since a non-const data() would detach the list and make a copy.
  EXPECT_EQ(back.Filtered.constData(), back.Data.constData());

  // Without the spectrum stream the record has samples only.
  TSCData noSpectrum;
  auto bare = TPelorCompression::CreateArchive(watZip);
  TestRecord t;
  MakeWorkedExample(t);
  xml::Element *te = t.SaveToXML(1, &root, bare.get());
  bare->Compress(1);
  auto bareBack = TPelorCompression::CreateDecompression(bare->CompressedStream(), watZip);
  noSpectrum.LoadFromXML(te, bareBack.get());
  EXPECT_EQ(noSpectrum.Count(), 8);
  EXPECT_TRUE(noSpectrum.Spectrum.isEmpty());
  // Filtered samples are rebuilt from the spectrum, so without one the list stays empty even
  // though the raw samples are there.
  EXPECT_TRUE(noSpectrum.Filtered.isEmpty());
}

TEST(SCData, HexStreamsFromXmlAreCapped)
{
  xml::Element root(QStringLiteral("Records"));
  xml::Element *e = root.addChild(QStringLiteral("Data"));
  e->setAttribute(QStringLiteral("Index"), QStringLiteral("0"));
  // One sample more than a record holds, and an odd tail that makes no whole sample.
  QByteArray hex = QByteArray(8, '\0').toHex().repeated(SCMaxSamples + 1) + "ABC";
  e->addChild(QStringLiteral("Data"))->addChild(QStringLiteral("dat"))->setAsciiText(hex);
  TSCData r;
  // The result is the index from the attribute, not an error: input that is too long is cut at the
  // limit and the record still loads. Each sample takes 16 hex digits, so the three extra ones
  // could not form another.
  EXPECT_EQ(r.LoadFromXML(e, nullptr), 0);
  EXPECT_EQ(r.Data.size(), SCMaxSamples);
  EXPECT_EQ(r.Count(), SCMaxSamples);
}
