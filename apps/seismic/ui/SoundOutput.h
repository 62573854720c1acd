#pragma once
// Playing a record as sound. The device sits behind an interface so tests take the samples a
// record would send instead of playing them.
#include "SCManager.h"

#include <QString>

#include <functional>
#include <memory>

class TSCSoundDevice
{
public:
  virtual ~TSCSoundDevice() = default;
  // Stops what still plays and plays the sound; false with the message to show when the device
  // refused it.
  virtual bool Play(const TSCSound &sound, QString &error) = 0;
};

// The system's default audio output.
std::unique_ptr<TSCSoundDevice> CreateDefaultSoundDevice();

// The device the program plays through; tests put their own in.
TSCSoundDevice &SoundDevice();
void SetSoundDevice(std::unique_ptr<TSCSoundDevice> device);

// Plays the record's raw or filtered samples; a device failure is shown to the user.
void PlayRecordSound(const TSCData &record, bool filteredData);
