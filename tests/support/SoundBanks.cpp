/*
 * Generates sine tones in memory and packs them into a master bank, with a second bank that maps
 * ids back to their paths. Both get their ids from idForPath on the same strings, which is what
 * ties an entry in one to its name in the other.
 */
#include "tests/support/SoundBanks.h"

#include <cmath>
#include <fstream>

#include "audio/BankFile.h"
#include "audio/Studio.h"
#include "audio/Wav.h"

namespace testsupport {

std::vector<uint8_t> sineWav(size_t frames, double freq, int rate) {
    audio::PcmData pcm;
    pcm.sampleRate = uint32_t(rate);
    pcm.samples.resize(frames);
    // At the default 440 Hz and 44100 frames a second a period is about 100 frames, so frame 25
    // lies near the peak of 16000, about half the 16-bit maximum of 32767.
    for (size_t i = 0; i < frames; ++i) pcm.samples[i] = int16_t(16000 * std::sin(2 * M_PI * freq * double(i) / rate));
    return audio::encodeWav(pcm);
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeBanks(const std::filesystem::path& dir, const std::vector<BankEvent>& events) {
    std::filesystem::create_directories(dir);
    audio::BankBuilder master, strings;
    for (const char* bus : {"bus:/BGM", "bus:/NOTPAUSE_BGM", "bus:/SE"}) {
        master.addBus(audio::idForPath(bus));
        strings.addString(audio::idForPath(bus), bus);
    }
    for (const BankEvent& e : events) {
        std::string path = "event:/" + e.name;
        // The bus is referred to by id, so e.bus must be spelled exactly like one of the three
        // above.
        master.addEvent(audio::idForPath(path), audio::idForPath(e.bus), e.loop, sineWav(e.frames));
        strings.addString(audio::idForPath(path), path);
    }
    writeBytes(dir / "Master.bank", master.bytes());
    writeBytes(dir / "Master.strings.bank", strings.bytes());
}

}  // namespace testsupport
