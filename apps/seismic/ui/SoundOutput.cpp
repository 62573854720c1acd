/*
 * Turns a record into sound and plays it through one device that the program shares and can
 * replace. PlayRecordSound has MakeSound fill the samples, hands them to the device in the shared
 * slot and shows the message of a failed Play. Playback goes on after Play returns, so the device
 * keeps both the sink and the bytes it reads.
 */
#include "SoundOutput.h"

#include "UserInteraction.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace
{
class TAudioSinkDevice : public TSCSoundDevice
{
public:
  bool Play(const TSCSound &sound, QString &error) override
  {
    // A playback still running is reset first; its buffer goes with it.
    m_sink.reset();
    m_buffer.reset();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sound.SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
      error = QStringLiteral("błąd waveOutOpen");
      return false;
    }
    m_buffer = std::make_unique<QBuffer>();
    // QByteArray copies the samples, because the sound in PlayRecordSound is gone while the sink
    // still reads; 1000 samples make 2000 bytes.
    m_buffer->setData(QByteArray(reinterpret_cast<const char *>(sound.Samples.constData()),
                                 qsizetype(sound.Samples.size() * qsizetype(sizeof(qint16)))));
    if (!m_buffer->open(QIODevice::ReadOnly)) {
      error = QStringLiteral("błąd waveOutPrepareHeader");
      return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(m_buffer.get());
    if (m_sink->error() != QAudio::NoError) {
      error = QStringLiteral("błąd waveOutWrite");
      m_sink.reset();
      return false;
    }
    return true;
  }

private:
  std::unique_ptr<QBuffer> m_buffer; // stays valid while the sink reads it
  // Declared after the buffer, so it is destroyed before it.
  std::unique_ptr<QAudioSink> m_sink;
};

std::unique_ptr<TSCSoundDevice> &deviceSlot()
{
  static std::unique_ptr<TSCSoundDevice> device;
  return device;
}
} // namespace

std::unique_ptr<TSCSoundDevice> CreateDefaultSoundDevice()
{
  return std::make_unique<TAudioSinkDevice>();
}

TSCSoundDevice &SoundDevice()
{
  // An empty slot is filled on first use, and again after SetSoundDevice(nullptr).
  if (!deviceSlot())
    deviceSlot() = CreateDefaultSoundDevice();
  return *deviceSlot();
}

void SetSoundDevice(std::unique_ptr<TSCSoundDevice> device)
{
  // The previous device is destroyed here, so references taken from SoundDevice() end with it.
  deviceSlot() = std::move(device);
}

void PlayRecordSound(const TSCData &record, bool filteredData)
{
  TSCSound sound;
  if (!MakeSound(record, filteredData, sound))
    return;
  QString error;
  if (!SoundDevice().Play(sound, error))
    ui::showError(error);
}
